import { describe, expect, it } from 'vitest';
import { fallbackLetter, progressWidth, ratingTone, showsRating, showsUnavailable, subCaption } from './cardText';
import { canScrollLeft, canScrollRight, pageDistance } from './scrollRow';

describe('title card text', () => {
  it.each([
    [9.1, 'ok'],
    [7.5, 'ok'],
    [7.4, 'ink'],
    [6, 'ink'],
    [5.9, 'warn'],
    [1, 'warn']
  ])('rating %d is drawn in %s', (rating, tone) => {
    expect(ratingTone(rating)).toBe(tone);
  });

  it.each([
    [0, false],
    [null, false],
    [undefined, false],
    [0.1, true],
    [8, true]
  ])('rating %s shows a badge: %s', (rating, shown) => {
    expect(showsRating({ rating })).toBe(shown);
  });

  it.each([
    [0, true],
    [1, false],
    [undefined, false]
  ])('streamCount %s marks the title unavailable: %s', (streamCount, shown) => {
    expect(showsUnavailable({ streamCount } as { streamCount: number })).toBe(shown);
  });

  it.each([
    [{ year: 2021, type: 'movie' }, '2021'],
    [{ year: 2021, type: 'tv' }, '2021 · seriál'],
    [{ year: null, type: 'tv' }, ' · seriál'],
    [{ year: undefined, type: 'movie' }, ''],
    [{ year: 0, type: 'movie' }, '']
  ] as const)('%j reads "%s"', (item, text) => {
    expect(subCaption(item)).toBe(text);
  });

  it.each([
    [undefined, null],
    [0, null],
    [-5, null],
    [42.5, 42.5],
    [100, 100],
    [150, 100]
  ])('progress %s fills %s %%', (progress, width) => {
    expect(progressWidth(progress)).toBe(width);
  });

  it.each([
    ['matrix', 'M'],
    ['čas', 'Č'],
    ['', ''],
    [undefined, ''],
    ['😀 smích', '😀']
  ])('fallback letter of %s is "%s"', (alt, letter) => {
    expect(fallbackLetter(alt)).toBe(letter);
  });
});

describe('scroll row paging', () => {
  it.each([
    [{ scrollLeft: 0, clientWidth: 1000, scrollWidth: 3000 }, false, true],
    [{ scrollLeft: 8, clientWidth: 1000, scrollWidth: 3000 }, false, true],
    [{ scrollLeft: 9, clientWidth: 1000, scrollWidth: 3000 }, true, true],
    // content that fits shows neither button
    [{ scrollLeft: 0, clientWidth: 1000, scrollWidth: 1000 }, false, false],
    [{ scrollLeft: 0, clientWidth: 1000, scrollWidth: 1008 }, false, false],
    [{ scrollLeft: 0, clientWidth: 1000, scrollWidth: 1009 }, false, true],
    // at the far end, within 8 px, the right button goes
    [{ scrollLeft: 1992, clientWidth: 1000, scrollWidth: 3000 }, true, false],
    [{ scrollLeft: 1991, clientWidth: 1000, scrollWidth: 3000 }, true, true],
    [{ scrollLeft: 2000, clientWidth: 1000, scrollWidth: 3000 }, true, false]
  ])('%j → left %s, right %s', (metrics, left, right) => {
    expect([canScrollLeft(metrics), canScrollRight(metrics)]).toEqual([left, right]);
  });

  it('a click moves by the visible width minus 96 px', () => {
    expect(pageDistance(1000)).toBe(904);
    expect(pageDistance(1296)).toBe(1200);
  });
});
