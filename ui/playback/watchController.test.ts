import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createPlayerState } from './playerState.svelte';
import type { ProgressEntry } from './progress';
import type { PlayerBackend, PlayerState } from './types';
import type { Grant, WatchAddress } from './visit';
import { fileNameOf, HIDE_CONTROLS_MS, LEAVE_FULLSCREEN_WAIT_MS, SUBTITLE_FILE_FILTER, WatchController, type WatchDeps } from './watchController.svelte';

/**
 * A backend whose state the test sets and whose calls it reads back: the controller's job is the
 * order and choice of calls, which the real backends then carry out (tested on their own and end to end).
 */
function scriptedBackend(kind: 'mpv' | 'html5' = 'mpv') {
  const calls: unknown[][] = [];
  const state: PlayerState = createPlayerState();
  const record = (name: string) => async (...args: unknown[]) => {
    calls.push([name, ...args]);
  };
  const backend: PlayerBackend = {
    kind,
    state,
    load: record('load'),
    play: record('play'),
    pause: record('pause'),
    togglePause: record('togglePause'),
    seek: record('seek'),
    seekBy: record('seekBy'),
    setVolume: record('setVolume'),
    setMuted: record('setMuted'),
    setSpeed: record('setSpeed'),
    selectTrack: record('selectTrack'),
    addSubtitle: record('addSubtitle'),
    applySubtitleStyle: record('applySubtitleStyle'),
    setFullscreen: record('setFullscreen'),
    isFullscreen: async () => {
      calls.push(['isFullscreen']);
      return false;
    },
    destroy: record('destroy')
  };
  return { backend, calls, state };
}

const grant: Grant = { url: 'http://127.0.0.1/media/g/f.mkv', filename: 'f.mkv', audioLangs: ['cs'] };

function setup(address: Partial<WatchAddress> = {}, kind: 'mpv' | 'html5' = 'mpv') {
  const { backend, calls, state } = scriptedBackend(kind);
  const events: unknown[][] = []; // saves, reports, navigations and notifications in the order they happen
  let dialogAnswer: string | null | Error = null;
  const deps: WatchDeps = {
    api: {
      play: async () => grant,
      reportStream: async (id, ok) => {
        events.push(['report', id, ok]);
      }
    },
    saveProgress: async (entry: ProgressEntry) => {
      events.push(['save', entry.positionSec, entry.episodeId, entry.titleId]);
      throw new Error('offline'); // a failed save must change nothing
    },
    navigate: (path) => events.push(['navigate', path]),
    toastOk: (m) => events.push(['ok', m]),
    toastError: (m) => events.push(['error', m]),
    openFileDialog: async (options) => {
      events.push(['dialog', options]);
      if (dialogAnswer instanceof Error) throw dialogAnswer;
      return dialogAnswer;
    }
  };
  const ctl = new WatchController(backend, { stream: 12, title: 5, episode: null, t: 0, ...address }, deps);
  return { ctl, calls, state, events, answerDialog: (a: string | null | Error) => (dialogAnswer = a) };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('progress through a visit', () => {
  it('saves at 30 s, then every 15 s of advance, with the episode or null', async () => {
    const { ctl, state, events } = setup({ episode: 345 });
    await ctl.start();
    Object.assign(state, { duration: 600, paused: false });
    for (const p of [10, 29, 30.5, 40, 45.5, 50, 20, 60, 61]) {
      state.position = p;
      ctl.checkProgress();
    }
    expect(events).toEqual([['save', 30.5, 345, 5], ['save', 45.5, 345, 5], ['save', 61, 345, 5]]);
  });

  it.each([
    [25, []],
    [31, [['save', 31, null, 5]]]
  ])('leaving at %d s', async (position, expected) => {
    const { ctl, state, events, calls } = setup();
    await ctl.start();
    Object.assign(state, { duration: 600, position });
    await ctl.leave();
    expect(events).toEqual([...expected, ['navigate', '/title/5']]);
    // the progress goes out before the player stops
    expect(calls.slice(-2)).toEqual([['setFullscreen', false], ['destroy']]);
    ctl.dispose(); // the screen then goes away: the same save once more
    await flush();
    expect(events.filter(([e]) => e === 'save')).toEqual([...expected, ...expected]);
  });

  it('leaves even when the window never answers the fullscreen request', async () => {
    vi.useFakeTimers();
    try {
      const { ctl, events, calls } = setup();
      ctl.backend.setFullscreen = () => new Promise(() => {});
      const left = ctl.leave();
      await vi.advanceTimersByTimeAsync(LEAVE_FULLSCREEN_WAIT_MS);
      await left;
      expect(calls.at(-1)).toEqual(['destroy']);
      expect(events).toEqual([['navigate', '/title/5']]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('at the end saves the length, reports the stream as working and returns to the title', async () => {
    const { ctl, state, events } = setup();
    await ctl.start();
    Object.assign(state, { duration: 90, position: 89.9, ended: true });
    ctl.onEnded();
    await flush();
    expect(events).toEqual([['save', 90, null, 5], ['report', 12, true], ['navigate', '/title/5']]);
  });

  it('without a title never saves and the end of the file keeps the screen', async () => {
    const { ctl, state, events } = setup({ title: 0 });
    await ctl.start();
    Object.assign(state, { duration: 600, paused: false, position: 100 });
    ctl.checkProgress();
    ctl.onEnded();
    await ctl.leave();
    await flush();
    expect(events).toEqual([['report', 12, true], ['navigate', '/']]);
  });
});

describe('starting', () => {
  it('asks the backend to resume at t and keeps the grant for the file name', async () => {
    const { ctl, calls } = setup({ t: 95 });
    expect(ctl.loading).toBe(true);
    await ctl.start();
    expect(calls).toEqual([['load', grant.url, { startAt: 95, title: 'f.mkv', preferAudioLang: 'cs' }]]);
    expect([ctl.loading, ctl.fatal, ctl.grant]).toEqual([false, null, grant]);
  });

  it('hands the subtitle style over only once loading has ended without a fatal text', async () => {
    const { ctl, calls } = setup();
    const style = { position: 100, fontSize: 46, fontFamily: 'Arial', color: '#FFFFFF', borderSize: 3, overrideAss: false };
    ctl.applyStyle(style);
    expect(calls).toEqual([]);
    await ctl.start();
    ctl.applyStyle(style);
    expect(calls.at(-1)).toEqual(['applySubtitleStyle', style]);
    ctl.fatal = 'x';
    ctl.applyStyle(style);
    expect(calls.filter(([c]) => c === 'applySubtitleStyle')).toHaveLength(1);
  });

  it('a visit left while the link is fetched does not start the player', async () => {
    const { ctl, calls } = setup();
    const started = ctl.start();
    ctl.dispose();
    await started;
    expect(calls.map(([c]) => c)).toEqual(['destroy']);
  });
});

describe('keys and controls', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('hides the controls 3 s after the last wake while playing, never while paused or with a panel open', () => {
    const { ctl, state } = setup();
    state.paused = false;
    ctl.wake();
    vi.advanceTimersByTime(HIDE_CONTROLS_MS - 1);
    expect(ctl.controlsVisible).toBe(true);
    ctl.onKey({ key: 'x' }); // any key wakes and restarts the wait
    vi.advanceTimersByTime(HIDE_CONTROLS_MS - 1);
    expect(ctl.controlsVisible).toBe(true);
    vi.advanceTimersByTime(1);
    expect(ctl.controlsVisible).toBe(false);

    ctl.toggleTracks();
    ctl.wake();
    vi.advanceTimersByTime(HIDE_CONTROLS_MS * 2);
    expect(ctl.controlsVisible).toBe(true);

    ctl.closePanels();
    state.paused = true;
    ctl.wake();
    vi.advanceTimersByTime(HIDE_CONTROLS_MS * 2);
    expect(ctl.controlsVisible).toBe(true);
  });

  it.each<[string, { key: string; shiftKey?: boolean }, Partial<PlayerState>, unknown[] | null]>([
    ['space', { key: ' ' }, {}, ['togglePause']],
    ['k', { key: 'k' }, {}, ['togglePause']],
    ['capital K only wakes', { key: 'K', shiftKey: true }, {}, null],
    ['shift right', { key: 'ArrowRight', shiftKey: true }, {}, ['seekBy', 60]],
    ['left', { key: 'ArrowLeft' }, {}, ['seekBy', -10]],
    ['up at 98', { key: 'ArrowUp' }, { volume: 98 }, ['setVolume', 100]],
    ['up at 100', { key: 'ArrowUp' }, { volume: 100 }, ['setVolume', 100]],
    ['down at 3', { key: 'ArrowDown' }, { volume: 3 }, ['setVolume', 0]],
    ['m while muted', { key: 'm' }, { muted: true }, ['setMuted', false]],
    ['f', { key: 'f' }, {}, ['isFullscreen']]
  ])('%s', async (_label, key, state0, call) => {
    const { ctl, calls, state } = setup();
    Object.assign(state, state0);
    const prevented = vi.fn();
    ctl.controlsVisible = false;
    ctl.onKey({ ...key, preventDefault: prevented });
    await vi.runAllTimersAsync().catch(() => {});
    expect(ctl.controlsVisible).toBe(true); // every key wakes the controls (paused: they stay)
    expect(calls[0] ?? null).toEqual(call);
    expect(prevented).toHaveBeenCalledTimes(key.key === ' ' || key.key === 'k' ? 1 : 0);
  });

  it('fullscreen toggles to the opposite of what the backend reports', async () => {
    const { ctl, calls } = setup();
    await ctl.toggleFullscreen();
    expect(calls).toEqual([['isFullscreen'], ['setFullscreen', true]]);
    expect(ctl.fullscreen).toBe(true);
  });

  it('Escape closes an open panel first, and leaves on the second press', async () => {
    const { ctl, events } = setup();
    ctl.toggleTracks();
    ctl.onKey({ key: 'Escape' });
    expect(ctl.tracksOpen).toBe(false);
    expect(events).toEqual([]);
    ctl.onKey({ key: 'Escape' });
    await vi.runAllTimersAsync();
    expect(events).toEqual([['navigate', '/title/5']]);
  });

  it('the two panels exclude each other', () => {
    const { ctl } = setup();
    ctl.toggleTracks();
    ctl.toggleStyle();
    expect([ctl.tracksOpen, ctl.styleOpen]).toEqual([false, true]);
    ctl.toggleTracks();
    expect([ctl.tracksOpen, ctl.styleOpen]).toEqual([true, false]);
  });

  it('the slider seeks once, on release, to where it was dragged; a jump or a cancel ends the drag', () => {
    const { ctl, calls, state } = setup();
    state.position = 12;
    ctl.dragStart();
    expect(ctl.shownPosition).toBe(12);
    ctl.dragMove(40);
    ctl.dragMove(55);
    state.position = 13;
    expect(ctl.shownPosition).toBe(55);
    expect(calls).toEqual([]);
    ctl.dragRelease();
    ctl.dragRelease(); // the change event after the pointer release
    expect(calls).toEqual([['seek', 55]]);

    ctl.dragStart();
    ctl.dragMove(70);
    ctl.dragCancel();
    ctl.dragRelease();
    ctl.dragStart();
    ctl.jump(10);
    expect(ctl.dragging).toBe(false);
    expect(calls).toEqual([['seek', 55], ['seekBy', 10]]);
  });
});

describe('derived screen state', () => {
  it.each<[string, 'mpv' | 'html5', Partial<{ loading: boolean; fatal: string | null }>, Partial<PlayerState>, boolean]>([
    ['mpv playing', 'mpv', { loading: false }, {}, true],
    ['mpv loading', 'mpv', {}, {}, false],
    ['mpv fatal', 'mpv', { loading: false, fatal: 'x' }, {}, false],
    ['mpv player error', 'mpv', { loading: false }, { error: 'bad file' }, false],
    ['browser', 'html5', { loading: false }, {}, false]
  ])('transparent surface: %s', (_label, kind, screen, state0, expected) => {
    const { ctl, state } = setup({}, kind);
    Object.assign(ctl, screen);
    Object.assign(state, state0);
    expect(ctl.transparent).toBe(expected);
  });

  it('progress fraction follows the drag and is 0 without a length', () => {
    const { ctl, state } = setup();
    state.position = 30;
    expect(ctl.progressPercent).toBe(0);
    state.duration = 120;
    expect(ctl.progressPercent).toBe(25);
    ctl.dragStart();
    ctl.dragMove(60);
    expect(ctl.progressPercent).toBe(50);
  });
});

describe('subtitle file', () => {
  it.each([
    ['C:\\Titulky\\film.cs.srt', 'film.cs.srt'],
    ['/home/eva/Titulky/film.en.vtt', 'film.en.vtt'],
    ['film.srt', 'film.srt']
  ])('%s is added as %s', (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });

  it('asks for one file of the subtitle kinds and adds it under its name', async () => {
    const { ctl, calls, events, answerDialog } = setup();
    answerDialog('C:\\Titulky\\film.cs.srt');
    await ctl.loadSubtitleFile();
    expect(events).toEqual([['dialog', { multiple: false, filters: [SUBTITLE_FILE_FILTER] }], ['ok', 'Titulky načteny']]);
    expect(SUBTITLE_FILE_FILTER).toEqual({ name: 'Titulky', extensions: ['srt', 'ass', 'ssa', 'vtt', 'sub', 'idx'] });
    expect(calls).toEqual([['addSubtitle', 'C:\\Titulky\\film.cs.srt', 'film.cs.srt']]);
  });

  it('does nothing when nothing is chosen, and tells when adding fails', async () => {
    const { ctl, calls, events, answerDialog } = setup();
    answerDialog(null);
    await ctl.loadSubtitleFile();
    expect(calls).toEqual([]);
    answerDialog('/tmp/a.srt');
    ctl.backend.addSubtitle = () => Promise.reject('mpv neběží');
    await ctl.loadSubtitleFile();
    expect(events.at(-1)).toEqual(['error', 'Titulky se nepodařilo načíst: mpv neběží']);
  });
});
