import { describe, expect, it } from 'vitest';
import {
  browseHeading,
  clearFiltersHref,
  effectiveQuery,
  filterHref,
  formatTitleCount,
  hasClearableFilters,
  nextPageNumber,
  queryKey,
  requestParams
} from './browseQuery';

const q = (search: string, onlyAvailable = true) => effectiveQuery(new URLSearchParams(search), onlyAvailable);

describe('effective query from the address', () => {
  it.each([
    ['', true, { sort: 'popular', available: true, anime: 'exclude', limit: 40 }],
    ['', false, { sort: 'popular', available: false, anime: 'exclude', limit: 40 }],
    ['available=false', true, { sort: 'popular', available: false, anime: 'exclude', limit: 40 }],
    ['available=1', true, { sort: 'popular', available: false, anime: 'exclude', limit: 40 }],
    ['available=true', false, { sort: 'popular', available: true, anime: 'exclude', limit: 40 }],
    ['anime=only&type=movie', true, { type: 'movie', sort: 'popular', available: true, anime: 'only', limit: 40 }],
    ['anime=yes', true, { sort: 'popular', available: true, anime: 'exclude', limit: 40 }],
    ['type=tv&genre=Drama&sort=newest', true, { type: 'tv', sort: 'newest', genre: 'Drama', available: true, anime: 'exclude', limit: 40 }],
    ['genre=&type=', true, { sort: 'popular', available: true, anime: 'exclude', limit: 40 }]
  ])('%s (preference %s)', (search, pref, expected) => {
    expect(q(search, pref)).toEqual(expected);
  });

  it('sends the keys in the fixed order with the page last', () => {
    expect(Object.keys(requestParams(q('genre=Drama&type=tv&sort=title'), 3))).toEqual([
      'type', 'sort', 'genre', 'available', 'anime', 'limit', 'page'
    ]);
    expect(requestParams(q('available=false'), 2)).toMatchObject({ available: false, page: 2, limit: 40 });
  });

  it('gives equal keys for addresses that mean the same query and different keys otherwise', () => {
    expect(queryKey(q('sort=popular'))).toBe(queryKey(q('')));
    expect(queryKey(q('available=true'))).toBe(queryKey(q('')));
    expect(queryKey(q('sort=rating'))).not.toBe(queryKey(q('')));
    expect(queryKey(q('', true))).not.toBe(queryKey(q('', false)));
  });
});

describe('heading', () => {
  it.each([
    ['anime=only&type=movie', 'Anime'],
    ['anime=yes', 'Katalog'],
    ['type=movie', 'Filmy'],
    ['type=tv', 'Seriály'],
    ['', 'Katalog']
  ])('%s → %s', (search, heading) => expect(browseHeading(q(search))).toBe(heading));
});

describe('"Zrušit filtry"', () => {
  it.each([
    ['sort=rating', true],
    ['sort=popular&available=false', false],
    ['', false],
    ['genre=Drama', true],
    ['type=tv&available=true', false]
  ])('shown for %s: %s', (search, shown) => expect(hasClearableFilters(q(search))).toBe(shown));

  it.each([
    ['type=tv&genre=Drama&sort=newest', '/browse?type=tv'],
    ['anime=only&sort=title', '/browse'],
    ['genre=Drama&available=false', '/browse']
  ])('%s goes to %s', (search, href) => expect(clearFiltersHref(new URLSearchParams(search))).toBe(href));
});

describe('filter change', () => {
  it.each([
    ['type=tv', 'sort', 'rating', '/browse?type=tv&sort=rating'],
    ['type=tv&genre=Drama', 'genre', '', '/browse?type=tv'],
    ['genre=Drama', 'genre', 'Sci-Fi & Fantasy', '/browse?genre=Sci-Fi+%26+Fantasy'],
    ['', 'available', 'false', '/browse?available=false']
  ])('%s with %s=%s → %s', (search, key, value, href) => {
    expect(filterHref(new URLSearchParams(search), key, value)).toBe(href);
  });
});

describe('paging and count', () => {
  it.each([
    [40, 2],
    [120, 4],
    [75, 2],
    [0, 1]
  ])('%i loaded → page %i', (loaded, page) => expect(nextPageNumber(loaded)).toBe(page));

  it.each([
    [12345, '12 345 titulů'],
    [1234567, '1 234 567 titulů'],
    [0, '0 titulů'],
    [999, '999 titulů']
  ])('%i → %s', (total, text) => expect(formatTitleCount(total).replace(/\s/g, ' ')).toBe(text));
});
