import { describe, expect, it } from 'vitest';
import { formatClock, formatDate, formatRuntime, formatSize } from './format';

describe('formatSize', () => {
  it.each([
    [1_500_000_000, '1.5 GB'],
    [1_250_000_000, '1.3 GB'],
    [1_000_000_000, '1.0 GB'],
    [12_345_678_901, '12.3 GB'],
    [734_003_200, '734 MB'],
    [999_999_999, '1000 MB'],
    [1_000_000, '1 MB'],
    [999_499, '999 kB'],
    [999_500, '1000 kB'],
    [1_500, '2 kB'],
    [0, '0 kB']
  ])('%d bytes read %s', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe('formatClock', () => {
  it.each([
    [0, '0:00'],
    [59.9, '0:59'],
    [65, '1:05'],
    [600, '10:00'],
    [3599, '59:59'],
    [3600, '1:00:00'],
    [3725.4, '1:02:05'],
    [36_000, '10:00:00']
  ])('%d s read %s', (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});

describe('formatRuntime', () => {
  it.each([
    [45, '45 min'],
    [60, '1 h 0 min'],
    [95, '1 h 35 min'],
    [120, '2 h 0 min'],
    [0, ''],
    [null, ''],
    [undefined, '']
  ])('%s minutes read "%s"', (minutes, text) => {
    expect(formatRuntime(minutes)).toBe(text);
  });
});

describe('formatDate', () => {
  it.each([
    [new Date(2025, 2, 5, 12), '5. 3. 2025'],
    [new Date(2026, 4, 3, 0, 30), '3. 5. 2026'],
    [new Date(2024, 11, 31, 23, 59), '31. 12. 2024']
  ])('%s reads %s in local time', (date, text) => {
    expect(formatDate(date.toISOString())).toBe(text);
  });

  it.each([[null], [undefined], [''], ['not a date']])('%s gives no date', (value) => {
    expect(formatDate(value)).toBeNull();
  });
});
