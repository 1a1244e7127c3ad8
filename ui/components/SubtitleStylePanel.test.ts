import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/svelte';
import SubtitleStylePanel from './SubtitleStylePanel.svelte';
import { defaultSubtitleStyle, prefs, PREFS_KEY } from '../services/prefs.svelte';

afterEach(() => {
  cleanup();
  prefs.resetSubtitles();
});

const stored = () => JSON.parse(localStorage.getItem(PREFS_KEY) ?? '{}').subtitles;

describe('SubtitleStylePanel', () => {
  it('writes every slider step through as a number and redraws the preview', async () => {
    render(SubtitleStylePanel);
    await fireEvent.input(screen.getByLabelText('Svislá pozice'), { target: { value: '0' } });
    await fireEvent.input(screen.getByLabelText('Obrys'), { target: { value: '10' } });
    await fireEvent.input(screen.getByLabelText('Velikost písma'), { target: { value: '72' } });
    expect(prefs.subtitles).toMatchObject({ position: 0, borderSize: 10, fontSize: 72 });
    expect(stored()).toMatchObject({ position: 0, borderSize: 10, fontSize: 72 });
    const sample = screen.getByTestId('subtitle-sample');
    expect(sample.style.bottom).toBe('60px');
    expect(sample.getAttribute('style')).toContain('3.33px 3.33px 0 #000');
    expect(sample.style.fontSize).toMatch(/^42\.24/);

    await fireEvent.input(screen.getByLabelText('Svislá pozice'), { target: { value: '150' } });
    await fireEvent.input(screen.getByLabelText('Obrys'), { target: { value: '0' } });
    expect(sample.style.bottom).toBe('0px');
    expect(sample.style.textShadow).toBe('none');
  });

  it('stores font, colour and the ASS switch, and "Výchozí" restores every default at once', async () => {
    render(SubtitleStylePanel);
    await fireEvent.change(screen.getByLabelText('Písmo'), { target: { value: 'Georgia' } });
    await fireEvent.input(screen.getByLabelText('Barva'), { target: { value: '#ffcc00' } });
    await fireEvent.click(screen.getByLabelText(/Použít i na ASS titulky/));
    expect(stored()).toMatchObject({ fontFamily: 'Georgia', color: '#ffcc00', overrideAss: true });
    prefs.set('showAnime', true);

    await fireEvent.click(screen.getByRole('button', { name: /Výchozí/ }));
    expect(stored()).toEqual(defaultSubtitleStyle());
    expect(prefs.showAnime).toBe(true);
    expect((screen.getByLabelText('Svislá pozice') as HTMLInputElement).value).toBe('100');
    expect((screen.getByLabelText('Písmo') as HTMLSelectElement).value).toBe('sans-serif');
    prefs.set('showAnime', false);
  });

  it('shows the load button only with an action, which it calls without touching the style', async () => {
    render(SubtitleStylePanel);
    expect(screen.queryByRole('button', { name: /Načíst soubor s titulky/ })).toBeNull();
    cleanup();

    const onload = vi.fn();
    render(SubtitleStylePanel, { props: { compact: true, onload } });
    const before = JSON.stringify(prefs.current);
    await fireEvent.click(screen.getByRole('button', { name: /Načíst soubor s titulky/ }));
    expect(onload).toHaveBeenCalledTimes(1);
    expect(JSON.stringify(prefs.current)).toBe(before);
  });

  it('keeps two copies in step', async () => {
    const first = render(SubtitleStylePanel);
    const second = render(SubtitleStylePanel, { props: { compact: true } });
    await fireEvent.input(within(first.container).getByLabelText('Velikost písma'), { target: { value: '30' } });
    expect((within(second.container).getByLabelText('Velikost písma') as HTMLInputElement).value).toBe('30');
  });

  it('leaves the font list without a match for a stored font outside the list, keeping the stored value', () => {
    prefs.setSubtitle('fontFamily', 'Comic Sans MS');
    render(SubtitleStylePanel);
    expect((screen.getByLabelText('Písmo') as HTMLSelectElement).selectedIndex).toBe(-1);
    expect(prefs.subtitles.fontFamily).toBe('Comic Sans MS');
  });
});
