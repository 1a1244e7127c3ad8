import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import { afterEach, describe, expect, it, vi } from 'vitest';
import TrackPanel from './TrackPanel.svelte';
import type { TrackInfo } from './types';

const audio = (id: number, lang: string | null, title: string | null, selected = false): TrackInfo => ({
  id, type: 'audio', lang, title, selected
});
const sub = (id: number, lang: string | null, title: string | null, selected = false): TrackInfo => ({
  id, type: 'sub', lang, title, selected
});

const entries = () =>
  screen.getAllByRole('menuitemradio').map((e) => [e.textContent?.replace(/\s+/g, ' ').trim(), e.getAttribute('aria-checked')]);

afterEach(cleanup);

describe('track panel', () => {
  it('names languages, shows titles and ticks the selected tracks', () => {
    render(TrackPanel, {
      audioTracks: [audio(1, 'CZE', 'Dabing', true), audio(2, 'nl', null), audio(3, null, null)],
      subTracks: [sub(1, 'eng', 'Forced', true)],
      onchoose: () => {}
    });
    expect(screen.getByRole('heading', { name: 'Zvuk' })).toBeInTheDocument();
    expect(entries()).toEqual([
      ['Čeština Dabing', 'true'],
      ['NL', 'false'],
      ['Neurčený jazyk', 'false'],
      ['Vypnuto', 'false'],
      ['Angličtina Forced', 'true']
    ]);
    expect(screen.queryByText('Soubor žádné titulky neobsahuje.')).toBeNull();
  });

  it('without subtitle tracks ticks "Vypnuto" and says the file has none; no audio heading without audio', () => {
    render(TrackPanel, { audioTracks: [], subTracks: [], onchoose: () => {} });
    expect(screen.queryByRole('heading', { name: 'Zvuk' })).toBeNull();
    expect(entries()).toEqual([['Vypnuto', 'true']]);
    expect(screen.getByText('Soubor žádné titulky neobsahuje.')).toBeInTheDocument();
  });

  it('choosing an entry passes its type and id, and -1 for subtitles off', async () => {
    const onchoose = vi.fn();
    render(TrackPanel, { audioTracks: [audio(2, 'en', null)], subTracks: [sub(3, 'cs', null, true)], onchoose });
    await fireEvent.click(screen.getByRole('menuitemradio', { name: /Angličtina/ }));
    await fireEvent.click(screen.getByRole('menuitemradio', { name: 'Vypnuto' }));
    await fireEvent.click(screen.getByRole('menuitemradio', { name: /Čeština/ }));
    expect(onchoose.mock.calls).toEqual([['audio', 2], ['sub', -1], ['sub', 3]]);
  });
});
