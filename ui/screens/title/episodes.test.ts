import { describe, expect, it } from 'vitest';
import {
  availableCount,
  episodeCode,
  episodeName,
  filterEpisodes,
  nextUnwatched,
  streamCountCell,
  unsearchedNote,
  type EpisodeFacts
} from './episodes';

const NAMES: Record<number, string> = { 1: 'Pilot', 2: 'The Pilot Returns', 7: 'Copilot', 12: 'Finále' };

/** A season of 20 episodes; ids are 100 + number; even numbers have no streams; 12 has no name. */
const season: EpisodeFacts[] = Array.from({ length: 20 }, (_, i) => {
  const n = i + 1;
  return {
    id: 100 + n,
    episode: n,
    name: n === 13 ? null : (NAMES[n] ?? `Episode ${n}`),
    streamCount: n % 2 === 0 ? 0 : 2,
    indexed: n !== 20
  };
});
const numbers = (list: EpisodeFacts[]) => list.map((ep) => ep.episode);

describe('episode filter', () => {
  it.each([
    ['', false, numbers(season)],
    ['   ', false, numbers(season)],
    ['3-5', false, [3, 4, 5]],
    ['3 - 5', false, [3, 4, 5]],
    [' 3 -5 ', false, [3, 4, 5]],
    ['5-3', false, []],
    ['1', false, [1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19]],
    ['2', false, [2, 20]],
    ['07', false, [7]],
    ['pilot', false, [1, 2, 7]],
    ['PiLoT', false, [1, 2, 7]],
    ['finále', false, [12]],
    ['episode 1', false, [10, 11, 14, 15, 16, 17, 18, 19]],
    ['3-5', true, [3, 5]],
    ['pilot', true, [1, 7]],
    ['', true, [1, 3, 5, 7, 9, 11, 13, 15, 17, 19]],
    ['zzz', false, []]
  ])('%j with only-available %s', (text, only, expected) => {
    expect(numbers(filterEpisodes(season, text, only))).toEqual(expected);
  });

  it('never matches an episode without a name by text', () => {
    expect(numbers(filterEpisodes(season, 'epizoda', false))).toEqual([]);
    expect(episodeName(season[12])).toBe('Epizoda 13');
    expect(episodeName(season[0])).toBe('Pilot');
  });
});

describe('"Nerozkoukaná"', () => {
  const short: EpisodeFacts[] = [
    { id: 1, episode: 1, streamCount: 0, indexed: true },
    { id: 2, episode: 2, streamCount: 3, indexed: true },
    { id: 3, episode: 3, streamCount: 1, indexed: true },
    { id: 4, episode: 4, streamCount: 1, indexed: true }
  ];
  it.each([
    ['no progress at all: the first with streams', [], 2],
    ['skips an episode watched to 90 %', [[2, 90]], 3],
    ['takes an episode at 89 %', [[2, 89]], 2],
    ['skips several watched', [[2, 95], [3, 100]], 4],
    ['an episode without streams is skipped even when unwatched', [[1, 0], [2, 99]], 3],
    ['none left', [[2, 90], [3, 91], [4, 100]], null]
  ] as Array<[string, Array<[number, number]>, number | null]>)('%s', (_, entries, expected) => {
    const found = nextUnwatched(short, new Map(entries));
    expect(found ? found.episode : null).toBe(expected);
  });
});

describe('counts, notes and codes', () => {
  it.each([
    [[true, true], null],
    [[false, true], '1 epizoda ještě nebyla prohledáno. Doplní je'],
    [[false, false, false], '3 epizod ještě nebylo prohledáno. Doplní je'],
    [[false, false], '2 epizod ještě nebylo prohledáno. Doplní je']
  ])('indexed %j → %s', (flags, text) => {
    const list = flags.map((indexed, i) => ({ id: i, episode: i + 1, streamCount: 0, indexed }));
    expect(unsearchedNote(list)?.text ?? null).toBe(text);
  });

  it.each([
    [{ streamCount: 4, indexed: true }, '4', '4 zdrojů'],
    [{ streamCount: 0, indexed: true }, '—', 'Hledali jsme, nic nenašli'],
    [{ streamCount: 0, indexed: false }, '?', 'Zatím neprohledáno']
  ])('count cell %j', (facts, text, tooltip) => {
    expect(streamCountCell({ id: 1, episode: 1, ...facts })).toEqual({ text, tooltip });
  });

  it('counts available episodes and pads episode codes', () => {
    expect(availableCount(season)).toBe(10);
    expect(episodeCode(1, 5)).toBe('1×05');
    expect(episodeCode(12, 123)).toBe('12×123');
  });
});
