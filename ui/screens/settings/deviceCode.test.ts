import { describe, expect, it } from 'vitest';
import { normalizeDeviceCode } from './deviceCode';

describe('device code', () => {
  it.each([
    ['  abc-123 ', 'ABC-123'],
    ['x7k-q2m', 'X7K-Q2M'],
    ['', ''],
    ['   ', '']
  ])('%j is sent as %j', (typed, sent) => expect(normalizeDeviceCode(typed)).toBe(sent));
});
