import { describe, expect, it } from 'vitest';
import { languageName, pickTrackByLang } from './languages';
import type { TrackInfo } from './types';

describe('languageName', () => {
  it.each([
    ['cs', 'Čeština'], ['CZE', 'Čeština'], ['ces', 'Čeština'],
    ['slk', 'Slovenština'], ['eng', 'Angličtina'], ['ger', 'Němčina'], ['deu', 'Němčina'],
    ['pol', 'Polština'], ['rus', 'Ruština'], ['hun', 'Maďarština'], ['fre', 'Francouzština'],
    ['spa', 'Španělština'], ['ita', 'Italština'], ['jpn', 'Japonština'], ['ko', 'Korejština'],
    ['nl', 'NL'], ['und', 'UND'],
    [null, 'Neurčený jazyk'], [undefined, 'Neurčený jazyk'], ['', 'Neurčený jazyk']
  ])('%j is %s', (code, name) => {
    expect(languageName(code)).toBe(name);
  });
});

describe('pickTrackByLang', () => {
  const track = (id: number, lang: string | null, title: string | null): TrackInfo => ({
    id, type: 'sub', lang, title, selected: false
  });
  const tracks = [track(0, 'eng', 'English'), track(1, null, 'Titulky CZ forced'), track(2, 'CS', null), track(3, 'sk', null), track(4, 'cze', null)];

  it.each([
    ['cs', 2], // language wins over an earlier title match
    ['CS', 2],
    ['cze', 4], // only the first two letters count: "cz"
    ['en', 0],
    ['sk', 3],
    ['fo', 1], // only the title contains "fo"
    ['de', null],
    ['', null],
    [undefined, null]
  ])('code %j picks %j', (code, id) => {
    expect(pickTrackByLang(tracks, code)?.id ?? null).toBe(id);
  });

  it('compares the first two letters, so a three-letter "cze" track is not found by "cs"', () => {
    expect(pickTrackByLang([track(0, 'cze', null)], 'cs')).toBeNull();
    expect(pickTrackByLang([track(0, 'cze', null)], 'cz')?.id).toBe(0);
  });

  it('falls back to the title when no language matches', () => {
    expect(pickTrackByLang([track(0, 'en', 'English'), track(5, null, 'CZ titulky')], 'cz')?.id).toBe(5);
  });
});
