import { describe, expect, it } from 'vitest';
import { searchCountLine, searchHeading, searchParams } from './searchText';

describe('search texts', () => {
  it.each([
    ['', 'Hledání'],
    ['   ', 'Výsledky pro „   "'],
    ['  pelisky ', 'Výsledky pro „  pelisky "']
  ])('heading for %j', (q, heading) => expect(searchHeading(q)).toBe(heading));

  it('counts with the trimmed text and sends only q, limit and anime', () => {
    expect(searchCountLine(3, 'pelisky')).toBe('3 výsledků pro „pelisky"');
    expect(searchParams('pelisky', false)).toEqual({ q: 'pelisky', limit: 50, anime: 'exclude' });
    expect(Object.keys(searchParams('x', true))).toEqual(['q', 'limit', 'anime']);
    expect(searchParams('x', true).anime).toBe('include');
  });
});
