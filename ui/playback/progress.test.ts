import { describe, expect, it } from 'vitest';
import { leavingPosition, PeriodicProgress, progressEntry } from './progress';

type Update = [position: number, paused?: boolean, duration?: number];

/** Feeds position updates through the rule and lists what it would send. */
function run(updates: Update[]): number[] {
  const rule = new PeriodicProgress();
  const sent: number[] = [];
  for (const [position, paused = false, duration = 600] of updates) {
    const p = rule.check(position, paused, duration);
    if (p !== null) sent.push(p);
  }
  return sent;
}

describe('periodic progress', () => {
  it.each<[string, Update[], number[]]>([
    ['first save at the first update of 30 s or more', [[10], [29.9], [30.2], [31], [44]], [30.2]],
    ['then every 15 s of advance', [[30], [40], [44.9], [45], [59], [60], [75.5]], [30, 45, 60, 75.5]],
    ['going back saves nothing until 15 s past the last save', [[30], [45], [20], [40], [59.9], [60]], [30, 45, 60]],
    ['nothing while paused', [[31, true], [50, true], [51]], [51]],
    ['nothing while the length is unknown', [[31, false, 0], [46, false, 0], [47]], [47]],
    ['a resumed start saves at once', [[95], [100], [110]], [95, 110]],
    ['never below 30 s', [[0], [15], [29]], []]
  ])('%s', (_label, updates, expected) => {
    expect(run(updates)).toEqual(expected);
  });
});

describe('saving on leaving', () => {
  it.each([
    [25, 600, null], [30, 600, null], [31, 600, 31], [31, 0, null], [400, 600, 400]
  ])('at %d s of %d s', (position, duration, expected) => {
    expect(leavingPosition(position, duration)).toBe(expected);
  });
});

describe('progress record', () => {
  it('carries the episode, or null for a film', () => {
    expect(progressEntry(5, null, 31, 600)).toEqual({ titleId: 5, episodeId: null, positionSec: 31, durationSec: 600 });
    expect(progressEntry(5, 77, 31, 600)).toEqual({ titleId: 5, episodeId: 77, positionSec: 31, durationSec: 600 });
  });
  it.each([[0, 600], [5, 0]])('none for title %d with length %d', (title, duration) => {
    expect(progressEntry(title, null, 31, duration)).toBeNull();
  });
});
