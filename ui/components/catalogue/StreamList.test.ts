import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/svelte';
import StreamList from './StreamList.svelte';
import type { StreamOption } from '../../services/records';

afterEach(cleanup);

const stream = (id: number, over: Partial<StreamOption> = {}): StreamOption => ({
  id,
  filename: `file-${id}.mkv`,
  size: 1_500_000_000,
  height: 1080,
  hdr: '',
  videoCodec: 'h264',
  audioLangs: ['cs'],
  subLangs: [],
  langExplicit: false,
  dualAudio: false,
  failCount: 0,
  okCount: 0,
  ...over
});
const many = (n: number) => Array.from({ length: n }, (_, i) => stream(i + 1));

describe('StreamList', () => {
  it.each([
    [9, true],
    [7, true],
    [6, false],
    [1, false]
  ])('%i streams: count line and height limit %s', (n, long) => {
    render(StreamList, { props: { streams: many(n), onpick: () => {} } });
    expect(screen.getAllByRole('button')).toHaveLength(n);
    if (long) expect(screen.getByTestId('stream-count')).toHaveTextContent(`${n} zdrojů`);
    else expect(screen.queryByTestId('stream-count')).toBeNull();
    expect(screen.getByTestId('stream-list').classList.contains('scrolls')).toBe(long);
  });

  it('draws skeletons while loading and the empty box without streams', () => {
    const { container } = render(StreamList, { props: { streams: many(3), loading: true, onpick: () => {} } });
    expect(container.querySelectorAll('.skeleton')).toHaveLength(3);
    expect(screen.queryByRole('button')).toBeNull();
    cleanup();
    render(StreamList, { props: { streams: [], onpick: () => {} } });
    expect(screen.getByText(/K tomuhle titulu zatím nemáme žádný zdroj/)).toBeInTheDocument();
    expect(screen.queryByText(/Jazyky se odhadují/)).toBeNull();
  });

  it('shows the labels of one line and hands the picked stream over', async () => {
    const onpick = vi.fn();
    const picked = stream(42, {
      height: 2160, audioLangs: ['en', 'ja'], subLangs: ['cs'], dualAudio: true, hdr: 'DV', videoCodec: 'hevc',
      failCount: 3, okCount: 0, size: 734_003_200
    });
    render(StreamList, { props: { streams: [stream(1), picked], onpick } });
    const button = screen.getAllByRole('button')[1];
    expect(button).toHaveTextContent(/4K\s*zvuk EN\/JP\s*více stop\s*titulky CZ\s*DV\s*HEVC\s*často nefunguje\s*file-42\.mkv\s*734 MB/);
    expect(button.querySelector('.quality')!.classList.contains('fourk')).toBe(true);
    expect(button.querySelector('.audio')!.classList.contains('tone-faint')).toBe(true);
    expect(screen.getAllByRole('button')[0].querySelector('.audio')!.classList.contains('tone-ok')).toBe(true);
    await fireEvent.click(button);
    expect(onpick).toHaveBeenCalledWith(picked);
    expect(screen.getByText(/Jazyky se odhadují z názvu souboru/)).toBeInTheDocument();
  });
});
