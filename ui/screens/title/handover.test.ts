import { describe, expect, it } from 'vitest';
import { NO_VIP, SIGN_IN_FIRST, playGate, progressMaps, resumeNote, titleResume, watchHref } from './handover';

describe('watch hand-over address', () => {
  it.each([
    ['no position', { streamId: 5, titleId: 7, positionSec: 0 }, '/watch?stream=5&title=7'],
    ['30 s exactly adds no t', { streamId: 5, titleId: 7, positionSec: 30 }, '/watch?stream=5&title=7'],
    ['30.5 s adds t=30', { streamId: 5, titleId: 7, positionSec: 30.5 }, '/watch?stream=5&title=7&t=30'],
    ['95.9 s adds t=95', { streamId: 5, titleId: 7, positionSec: 95.9 }, '/watch?stream=5&title=7&t=95'],
    ['episode between title and t', { streamId: 9, titleId: 3, episodeId: 44, positionSec: 600 }, '/watch?stream=9&title=3&episode=44&t=600'],
    ['episode without position', { streamId: 9, titleId: 3, episodeId: 44, positionSec: 0 }, '/watch?stream=9&title=3&episode=44']
  ])('%s', (_, target, href) => expect(watchHref(target)).toBe(href));
});

describe('resume positions', () => {
  it.each([
    [{ positionSec: 45, finished: false }, 45, 'Rozkoukáno na 0. minutě — přehrávání naváže.'],
    [{ positionSec: 754, finished: false }, 754, 'Rozkoukáno na 12. minutě — přehrávání naváže.'],
    [{ positionSec: 754, finished: true }, 0, null],
    [{ positionSec: 0, finished: false }, 0, null],
    [null, 0, null],
    [undefined, 0, null]
  ])('title progress %j', (progress, position, note) => {
    expect(titleResume(progress)).toBe(position);
    expect(resumeNote(titleResume(progress))).toBe(note);
  });

  it('builds the episode maps only from entries with an episode; finished ones give no resume point', () => {
    const { watched, resume } = progressMaps([
      { episodeId: null, percent: 50, finished: false, positionSec: 300 },
      { episodeId: 11, percent: 40, finished: false, positionSec: 120.5 },
      { episodeId: 12, percent: 100, finished: true, positionSec: 2500 },
      { percent: 10, finished: false, positionSec: 60 }
    ]);
    expect([...watched]).toEqual([[11, 40], [12, 100]]);
    expect([...resume]).toEqual([[11, 120.5]]);
  });
});

describe('play gate', () => {
  it.each([
    [null, SIGN_IN_FIRST],
    [{ vip: false }, NO_VIP],
    [{ vip: true }, null]
  ])('%j → %s', (user, notice) => expect(playGate(user)).toBe(notice));
});
