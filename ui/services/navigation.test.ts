import { describe, expect, it } from 'vitest';
import { isBareRoute, isNavItemActive, loginRedirect, navigationItems, safeNext, searchAddress } from './navigation';

const url = (address: string) => new URL(address, 'http://127.0.0.1');

function lit(address: string, showAnime = true): string[] {
  return navigationItems(showAnime)
    .filter((item) => isNavItemActive(item, url(address)))
    .map((item) => item.label);
}

describe('navigation items', () => {
  it('Anime sits between Seriály and Můj seznam only while the preference is on', () => {
    expect(navigationItems(false).map((i) => i.label)).toEqual(['Domů', 'Filmy', 'Seriály', 'Můj seznam']);
    expect(navigationItems(true).map((i) => [i.label, i.href, i.icon])).toEqual([
      ['Domů', '/', 'home'],
      ['Filmy', '/browse?type=movie', 'film'],
      ['Seriály', '/browse?type=tv', 'tv'],
      ['Anime', '/browse?anime=only', 'anime'],
      ['Můj seznam', '/watchlist', 'bookmark']
    ]);
  });

  it.each([
    ['/', ['Domů']],
    ['/browse?type=movie', ['Filmy']],
    ['/browse?type=movie&genre=Drama&page=2', ['Filmy']],
    ['/browse?type=tv', ['Seriály']],
    ['/browse?anime=only', ['Anime']],
    ['/browse?anime=only&type=tv', ['Anime']],
    ['/browse?anime=exclude&type=tv', ['Seriály']],
    ['/browse', []],
    ['/browse?type=', []],
    ['/browse?sort=rating', []],
    ['/watchlist', ['Můj seznam']],
    ['/search?q=a', []],
    ['/title/7', []],
    ['/settings', []]
  ])('%s lights %j', (address, labels) => {
    expect(lit(address)).toEqual(labels);
  });
});

describe('frame addresses', () => {
  it.each([
    ['/watch', true],
    ['/login', true],
    ['/', false],
    ['/title/7', false],
    ['/watchlist', false],
    ['/login/x', false]
  ])('%s bare: %s', (path, bare) => {
    expect(isBareRoute(path)).toBe(bare);
  });

  it.each([
    ['/title/7', '/login?next=%2Ftitle%2F7'],
    ['/browse?type=tv', '/login?next=%2Fbrowse%3Ftype%3Dtv'],
    ['/', '/login?next=%2F']
  ])('login redirect from %s is %s', (address, target) => {
    expect(loginRedirect(url(address))).toBe(target);
  });

  it.each([
    ['/title/42', '/title/42'],
    ['/browse?type=tv', '/browse?type=tv'],
    [null, '/'],
    ['', '/'],
    ['https://evil.example/', null],
    ['//evil.example/x', null],
    ['/\\evil.example', null],
    ['javascript:alert(1)', null]
  ])('next %s leads to %s', (next, target) => {
    expect(safeNext(next)).toBe(target);
  });

  it.each([
    ['   ', null],
    ['', null],
    ['a b', '/search?q=a%20b'],
    ['  matrix  ', '/search?q=matrix'],
    ['Č&?', '/search?q=%C4%8C%26%3F']
  ])('search for "%s" goes to %s', (text, target) => {
    expect(searchAddress(text)).toBe(target);
  });
});
