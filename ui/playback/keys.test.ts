import { describe, expect, it } from 'vitest';
import { keyAction, steppedVolume } from './keys';

describe('key table', () => {
  it.each([
    [' ', false, { kind: 'togglePause' }],
    ['k', false, { kind: 'togglePause' }],
    ['K', true, null],
    ['ArrowRight', false, { kind: 'jump', by: 10 }],
    ['ArrowRight', true, { kind: 'jump', by: 60 }],
    ['ArrowLeft', false, { kind: 'jump', by: -10 }],
    ['ArrowLeft', true, { kind: 'jump', by: -60 }],
    ['ArrowUp', false, { kind: 'volume', by: 5 }],
    ['ArrowDown', false, { kind: 'volume', by: -5 }],
    ['m', false, { kind: 'toggleMute' }],
    ['M', true, null],
    ['f', false, { kind: 'toggleFullscreen' }],
    ['F', true, null],
    ['Escape', false, { kind: 'escape' }],
    ['Enter', false, null],
    ['j', false, null]
  ])('%j (shift %s)', (key, shiftKey, action) => {
    expect(keyAction({ key, shiftKey })).toEqual(action);
  });
});

describe('volume steps', () => {
  it.each([
    [98, 5, 100], [100, 5, 100], [50, 5, 55], [3, -5, 0], [0, -5, 0], [50, -5, 45]
  ])('%d %+d gives %d', (volume, by, expected) => {
    expect(steppedVolume(volume, by)).toBe(expected);
  });
});
