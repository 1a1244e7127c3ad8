import { describe, expect, it } from 'vitest';
import { originalTitleLine, titleFacts, type FactsSource } from './facts';

const film: FactsSource = { type: 'movie', title: 'Tajná vlna', year: 2005, rating: 8, runtime: 95, genres: ['Drama', 'Horor'] };

describe('title facts', () => {
  it.each([
    ['a full film', film, ['2005', '8.0', '1 h 35 min', 'Drama · Horor']],
    ['rating 0 and runtime 0 are left out', { ...film, rating: 0, runtime: 0 }, ['2005', 'Drama · Horor']],
    ['nothing known', { type: 'movie', title: 'X', genres: [] }, []],
    ['a series with its season count', { type: 'tv', title: 'S', year: 1973, runtime: 42, seasonCount: 3, genres: ['Krimi'] }, ['1973', '42 min', '3 sezón', 'Krimi']],
    ['a film never shows a season count', { ...film, seasonCount: 2 }, ['2005', '8.0', '1 h 35 min', 'Drama · Horor']],
    ['a rating with one decimal', { type: 'movie', title: 'R', rating: 7.45 }, ['7.5']]
  ] as Array<[string, FactsSource, string[]]>)('%s', (_, record, texts) => {
    expect(titleFacts(record).map((f) => f.text)).toEqual(texts);
  });

  it.each([
    ['The Secret Wave', 'The Secret Wave'],
    ['Tajná vlna', null],
    [null, null],
    ['', null]
  ])('original title %j → %j', (originalTitle, line) => {
    expect(originalTitleLine({ ...film, originalTitle })).toBe(line);
  });
});
