import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { createRawSnippet, flushSync } from 'svelte';
import Icon from '../theme/Icon.svelte';
import { ICON_PATHS } from '../theme/icons';
import PosterImage from './PosterImage.svelte';
import TitleCard from './TitleCard.svelte';
import ScrollRow from './ScrollRow.svelte';
import type { TitleSummary } from '../services/records';

afterEach(() => cleanup());

const item = (over: Partial<TitleSummary> = {}): TitleSummary => ({
  id: 7,
  type: 'movie',
  title: 'Matrix',
  year: 1999,
  poster: '/m.jpg',
  genres: [],
  streamCount: 3,
  anime: false,
  rating: 8,
  ...over
});

describe('Icon', () => {
  it('has all 30 names', () => {
    expect(Object.keys(ICON_PATHS)).toHaveLength(30);
  });

  it.each([
    { filled: false, fill: 'none', stroke: '1.8' },
    { filled: true, fill: 'currentColor', stroke: '0' }
  ])('filled=$filled draws fill $fill with stroke width $stroke', ({ filled, fill, stroke }) => {
    const { container } = render(Icon, { name: 'star', size: 10, filled });
    const svg = container.querySelector('svg')!;
    expect([svg.getAttribute('width'), svg.getAttribute('height'), svg.getAttribute('viewBox')]).toEqual(['10', '10', '0 0 24 24']);
    expect(svg.getAttribute('fill')).toBe(fill);
    expect(svg.getAttribute('stroke-width')).toBe(stroke);
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.querySelector('path')!.getAttribute('d')).toBe(ICON_PATHS.star);
  });

  it('an unknown name keeps its size and draws nothing', () => {
    const { container } = render(Icon, { name: 'nope', size: 32 });
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('width')).toBe('32');
    expect(svg.querySelector('path')).toBeNull();
  });
});

describe('PosterImage', () => {
  it('shows the shimmer until the picture loads, then the picture alone', async () => {
    const { container } = render(PosterImage, { path: '/m.jpg', alt: 'Matrix' });
    const img = screen.getByRole('img', { name: 'Matrix' });
    expect(img).toHaveAttribute('loading', 'lazy');
    expect(img.getAttribute('src')).toMatch(/\/t\/p\/w500\/m\.jpg$/);
    expect(container.querySelector('.skeleton')).not.toBeNull();
    await fireEvent.load(img);
    expect(container.querySelector('.skeleton')).toBeNull();
    expect(img).toHaveClass('loaded');
  });

  it.each([
    { name: 'a failed load', path: '/m.jpg', alt: 'matrix', fail: true, letter: 'M' },
    { name: 'no path', path: null, alt: 'čas', fail: false, letter: 'Č' },
    { name: 'an empty title', path: '', alt: '', fail: false, letter: '' }
  ])('$name shows the letter fallback "$letter"', async ({ path, alt, fail, letter }) => {
    const { container } = render(PosterImage, { path, alt });
    if (fail) await fireEvent.error(screen.getByRole('img'));
    expect(container.querySelector('img')).toBeNull();
    expect(container.querySelector('.letter')!.textContent).toBe(letter);
  });
});

describe('TitleCard', () => {
  it('links to the title and shows rating, caption and sub-caption', () => {
    render(TitleCard, { item: item({ type: 'tv', rating: 8 }) });
    const link = screen.getByRole('link');
    expect(link).toHaveAttribute('href', '/title/7');
    expect(link).toHaveTextContent('8.0');
    expect(screen.getByText('Matrix', { selector: '.caption' })).toBeInTheDocument();
    expect(screen.getByText('1999 · seriál')).toBeInTheDocument();
    expect(screen.queryByText('nedostupné')).toBeNull();
    expect(screen.queryByTestId('progress')).toBeNull();
  });

  it.each([
    { over: { rating: 0 }, progress: undefined, rating: false, unavailable: false, bar: null },
    { over: { rating: 5.9, streamCount: 0 }, progress: undefined, rating: true, unavailable: true, bar: null },
    { over: {}, progress: 0, rating: true, unavailable: false, bar: null },
    { over: {}, progress: 40, rating: true, unavailable: false, bar: '40%' },
    { over: {}, progress: 150, rating: true, unavailable: false, bar: '100%' }
  ])('$over with progress $progress', ({ over, progress, rating, unavailable, bar }) => {
    const { container } = render(TitleCard, { item: item(over), progress });
    expect(container.querySelector('.rating') !== null).toBe(rating);
    expect(screen.queryByText('nedostupné') !== null).toBe(unavailable);
    const fill = container.querySelector<HTMLElement>('.fill');
    expect(fill ? fill.style.width : null).toBe(bar);
  });
});

describe('ScrollRow', () => {
  let observed: (() => void)[] = [];
  beforeAll(() => {
    // jsdom has no layout, so no size observer: this one only lets the test say when the size changed.
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(private cb: () => void) {}
        observe() {
          observed.push(this.cb);
        }
        disconnect() {
          observed = observed.filter((cb) => cb !== this.cb);
        }
      }
    );
  });

  function setMetrics(strip: HTMLElement, m: { scrollLeft: number; clientWidth: number; scrollWidth: number }) {
    Object.defineProperty(strip, 'clientWidth', { configurable: true, value: m.clientWidth });
    Object.defineProperty(strip, 'scrollWidth', { configurable: true, value: m.scrollWidth });
    strip.scrollLeft = m.scrollLeft;
  }

  const cards = createRawSnippet(() => ({ render: () => '<span>karta</span>' }));

  it('shows the paging buttons that the strip allows and moves by a page', async () => {
    const { container, unmount } = render(ScrollRow, { title: 'Filmy', href: '/browse?type=movie', children: cards });
    expect(screen.getByRole('heading', { name: 'Filmy' })).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Zobrazit vše' })).toHaveAttribute('href', '/browse?type=movie');
    const strip = container.querySelector<HTMLElement>('.scroll-row')!;
    const calls: ScrollToOptions[] = [];
    strip.scrollBy = ((options: ScrollToOptions) => calls.push(options)) as typeof strip.scrollBy;

    setMetrics(strip, { scrollLeft: 0, clientWidth: 1000, scrollWidth: 1000 });
    observed.forEach((cb) => cb());
    flushSync();
    expect(screen.queryByRole('button')).toBeNull();

    setMetrics(strip, { scrollLeft: 0, clientWidth: 1000, scrollWidth: 3000 });
    observed.forEach((cb) => cb());
    flushSync();
    expect(screen.queryByRole('button', { name: 'Posunout doleva' })).toBeNull();
    await fireEvent.click(screen.getByRole('button', { name: 'Posunout doprava' }));
    expect(calls).toEqual([{ left: 904, behavior: 'smooth' }]);

    setMetrics(strip, { scrollLeft: 1995, clientWidth: 1000, scrollWidth: 3000 });
    await fireEvent.scroll(strip);
    expect(screen.queryByRole('button', { name: 'Posunout doprava' })).toBeNull();
    await fireEvent.click(screen.getByRole('button', { name: 'Posunout doleva' }));
    expect(calls[1]).toEqual({ left: -904, behavior: 'smooth' });

    unmount();
    expect(observed).toEqual([]);
  });

  it('a row without a target has no "Zobrazit vše"', () => {
    render(ScrollRow, { title: 'Pokračovat v přehrávání', children: cards });
    expect(screen.queryByRole('link')).toBeNull();
  });
});
