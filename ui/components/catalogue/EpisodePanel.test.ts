import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import EpisodePanel from './EpisodePanel.svelte';
import type { Episode } from '../../services/records';

afterEach(cleanup);

const season = (n: number, over: (i: number) => Partial<Episode> = () => ({})): Episode[] =>
  Array.from({ length: n }, (_, i) => ({ id: 500 + i + 1, episode: i + 1, name: `Díl ${i + 1}`, streamCount: 1, indexed: true, ...over(i + 1) }));

const shownNumbers = () => screen.queryAllByRole('button', { pressed: false }).concat(screen.queryAllByRole('button', { pressed: true }))
  .map((b) => b.getAttribute('data-episode')).filter(Boolean).map(Number).sort((a, b) => a - b);

describe('EpisodePanel', () => {
  it.each([
    [12, false],
    [13, true]
  ])('a season of %i episodes has the filter field: %s', (n, field) => {
    render(EpisodePanel, { props: { episodes: season(n), watched: new Map(), selectedId: null, onselect: () => {} } });
    expect(screen.queryByLabelText('Filtr epizod') !== null).toBe(field);
    expect(screen.getByTestId('episode-counter')).toHaveTextContent(`${n} z ${n} epizod`);
  });

  it('filters by range and narrows with "Jen dostupné", counting what is shown', async () => {
    render(EpisodePanel, {
      props: { episodes: season(20, (n) => ({ streamCount: n === 4 ? 0 : 2 })), watched: new Map(), selectedId: null, onselect: () => {} }
    });
    await fireEvent.input(screen.getByLabelText('Filtr epizod'), { target: { value: '3 - 5' } });
    expect(shownNumbers()).toEqual([3, 4, 5]);
    await fireEvent.click(screen.getByLabelText(/Jen dostupné \(19\)/));
    expect(shownNumbers()).toEqual([3, 5]);
    expect(screen.getByTestId('episode-counter')).toHaveTextContent('2 z 20 epizod');
    await fireEvent.input(screen.getByLabelText('Filtr epizod'), { target: { value: 'nic takového' } });
    expect(screen.getByText('Žádná epizoda neodpovídá hledání.')).toBeInTheDocument();
  });

  it('"Nerozkoukaná" picks the first unwatched episode with streams; watched bars and cells are drawn', async () => {
    const onselect = vi.fn();
    const episodes = season(4, (n) => (n === 1 ? { streamCount: 0, indexed: false } : n === 3 ? { name: null } : {}));
    render(EpisodePanel, { props: { episodes, watched: new Map([[502, 95], [503, 89]]), selectedId: 502, onselect } });
    await fireEvent.click(screen.getByRole('button', { name: /Nerozkoukaná/ }));
    expect(onselect).toHaveBeenCalledWith(episodes[2]);
    expect(screen.getByText('Epizoda 3')).toBeInTheDocument();
    const first = screen.getByRole('button', { name: /Díl 1/ });
    expect(first.querySelector('.cell')).toHaveAttribute('title', 'Zatím neprohledáno');
    expect(first.classList.contains('unsearched')).toBe(true);
    expect((screen.getByRole('button', { name: /Epizoda 3/ }).querySelector('.fill') as HTMLElement).style.width).toBe('89%');
    expect(screen.getByTestId('unsearched-note')).toHaveTextContent('1 epizoda ještě nebyla prohledáno. Doplní je npm run cli -- complete 2.');
    expect(screen.getByRole('button', { pressed: true })).toHaveAttribute('data-episode', '2');
  });

  it('hides "Nerozkoukaná" when everything with streams is watched', () => {
    render(EpisodePanel, { props: { episodes: season(2), watched: new Map([[501, 90], [502, 100]]), selectedId: null, onselect: () => {} } });
    expect(screen.queryByRole('button', { name: /Nerozkoukaná/ })).toBeNull();
    expect(screen.queryByTestId('unsearched-note')).toBeNull();
  });
});
