import { describe, expect, it } from 'vitest';
import { MpvPlayer, PLAYER_GONE, type PlayerBridge } from './MpvPlayer';

type Call = [string, unknown?];
type Handler = (e: { event: string; id: number; payload: unknown }) => void;

/**
 * Stands in for the desktop host's bridge (the real one is driven by the desktop end-to-end test).
 * It records every call in order and lets a test fail a command or hold mpv_start open.
 */
function recordingBridge(opts: { failStart?: string; failCommand?: string; holdStart?: boolean } = {}) {
  const calls: Call[] = [];
  const handlers = new Map<string, Handler>();
  let releaseStart: () => void = () => {};
  let nextId = 1;
  const bridge: PlayerBridge = {
    async invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
      calls.push(args === undefined ? [command] : [command, args]);
      if (command === 'mpv_start') {
        if (opts.holdStart) await new Promise<void>((r) => (releaseStart = r));
        if (opts.failStart) throw opts.failStart;
      }
      if (opts.failCommand && command !== 'mpv_start' && command !== 'mpv_stop') throw opts.failCommand;
      return null as T;
    },
    async listen<T>(event: string, handler: (e: { event: string; id: number; payload: T }) => void) {
      calls.push(['listen', event]);
      handlers.set(event, handler as Handler);
      return () => {
        calls.push(['unlisten', event]);
        handlers.delete(event);
      };
    },
    async setWindowFullscreen(on: boolean) {
      calls.push(['fullscreen', on]);
    },
    async isWindowFullscreen() {
      return true;
    }
  };
  const emit = (event: string, payload: unknown) => handlers.get(event)?.({ event, id: nextId++, payload });
  return { bridge, calls, emit, handlers, releaseStart: () => releaseStart() };
}

const tick = () => new Promise((r) => setTimeout(r, 0));
const sent = (calls: Call[]) => calls.filter(([c]) => c === 'mpv_command' || c === 'mpv_set_property');

describe('MpvPlayer start', () => {
  it('subscribes to both events before starting the player', async () => {
    const { bridge, calls } = recordingBridge();
    await new MpvPlayer(bridge).init();
    expect(calls).toEqual([['listen', 'mpv://event'], ['listen', 'mpv://exit'], ['mpv_start']]);
  });

  it('starts once for two loads that overlap', async () => {
    const { bridge, calls, releaseStart } = recordingBridge({ holdStart: true });
    const player = new MpvPlayer(bridge);
    const a = player.load('http://x/a.mkv');
    const b = player.load('http://x/b.mkv');
    await tick();
    releaseStart();
    await Promise.all([a, b]);
    expect(calls.filter(([c]) => c === 'mpv_start')).toHaveLength(1);
    expect(player.ready).toBe(true);
    expect(player.starting).toBeNull();
  });

  it('rejects load with the host text, stays not ready, keeps its subscriptions and tries again later', async () => {
    const text = 'mpv se nepodařilo spustit (No such file or directory). Je v PATH, nebo nastav MPV_PATH?';
    const { bridge, calls, handlers } = recordingBridge({ failStart: text });
    const player = new MpvPlayer(bridge);
    await expect(player.load('http://x/a.mkv')).rejects.toBe(text);
    expect(player.ready).toBe(false);
    expect(player.starting).toBeNull();
    expect([...handlers.keys()]).toEqual(['mpv://event', 'mpv://exit']);
    expect(sent(calls)).toEqual([]);
    await expect(player.load('http://x/a.mkv')).rejects.toBe(text);
    expect(calls.filter(([c]) => c === 'mpv_start')).toHaveLength(2);
  });
});

describe('MpvPlayer load and resume', () => {
  it.each<[string, number | undefined, Call[]]>([
    ['no start', undefined, [
      ['mpv_set_property', { name: 'pause', value: true }],
      ['mpv_command', { args: ['loadfile', 'http://x/f.mkv', 'replace'] }],
      ['mpv_set_property', { name: 'pause', value: false }]
    ]],
    ['start 4 plays at once', 4, [
      ['mpv_set_property', { name: 'pause', value: true }],
      ['mpv_command', { args: ['loadfile', 'http://x/f.mkv', 'replace'] }],
      ['mpv_set_property', { name: 'pause', value: false }]
    ]],
    ['start 6 stays paused', 6, [
      ['mpv_set_property', { name: 'pause', value: true }],
      ['mpv_command', { args: ['loadfile', 'http://x/f.mkv', 'replace'] }]
    ]]
  ])('%s', async (_label, startAt, expected) => {
    const { bridge, calls } = recordingBridge();
    const player = new MpvPlayer(bridge);
    await player.load('http://x/f.mkv', startAt === undefined ? {} : { startAt });
    expect(sent(calls)).toEqual(expected);
  });

  it('after "file-loaded" seeks to a start above 5 s once, then unpauses on every load', async () => {
    const { bridge, calls, emit } = recordingBridge();
    const player = new MpvPlayer(bridge);
    await player.load('http://x/f.mkv', { startAt: 6 });
    calls.length = 0;
    emit('mpv://event', { event: 'file-loaded' });
    await tick();
    expect(sent(calls)).toEqual([
      ['mpv_command', { args: ['seek', 6, 'absolute'] }],
      ['mpv_set_property', { name: 'pause', value: false }]
    ]);
    calls.length = 0;
    emit('mpv://event', { event: 'file-loaded' });
    await tick();
    expect(sent(calls)).toEqual([['mpv_set_property', { name: 'pause', value: false }]]);
  });

  it('shows the resume position before mpv reports one and resets error, ended and buffering', async () => {
    const { bridge } = recordingBridge();
    const player = new MpvPlayer(bridge);
    Object.assign(player.state, { error: 'old', ended: true, buffering: false });
    await player.load('http://x/f.mkv', { startAt: 120 });
    expect(player.state).toMatchObject({ position: 120, error: null, ended: false, buffering: true });
  });

  it('keeps a copy of the options, not the caller\'s object', async () => {
    const { bridge } = recordingBridge();
    const player = new MpvPlayer(bridge);
    const options = { startAt: 50, preferSubLang: 'cs' };
    await player.load('http://x/f.mkv', options);
    await player.resumeAfterLoad();
    expect(options.startAt).toBe(50);
    expect(player.pending.startAt).toBeUndefined();
  });
});

describe('MpvPlayer operations', () => {
  it.each<[string, (p: MpvPlayer) => Promise<unknown>, Call]>([
    ['play', (p) => p.play(), ['mpv_set_property', { name: 'pause', value: false }]],
    ['pause', (p) => p.pause(), ['mpv_set_property', { name: 'pause', value: true }]],
    ['togglePause', (p) => p.togglePause(), ['mpv_command', { args: ['cycle', 'pause'] }]],
    ['seek', (p) => p.seek(95), ['mpv_command', { args: ['seek', 95, 'absolute'] }]],
    ['seek below 0', (p) => p.seek(-3), ['mpv_command', { args: ['seek', 0, 'absolute'] }]],
    ['seekBy', (p) => p.seekBy(-10), ['mpv_command', { args: ['seek', -10, 'relative'] }]],
    ['setVolume 150', (p) => p.setVolume(150), ['mpv_set_property', { name: 'volume', value: 130 }]],
    ['setVolume -5', (p) => p.setVolume(-5), ['mpv_set_property', { name: 'volume', value: 0 }]],
    ['setMuted', (p) => p.setMuted(true), ['mpv_set_property', { name: 'mute', value: true }]],
    ['setSpeed', (p) => p.setSpeed(1.25), ['mpv_set_property', { name: 'speed', value: 1.25 }]],
    ['addSubtitle', (p) => p.addSubtitle('/tmp/film.cs.srt', 'film.cs.srt'),
      ['mpv_command', { args: ['sub-add', '/tmp/film.cs.srt', 'select', 'film.cs.srt'] }]],
    ['addSubtitle default title', (p) => p.addSubtitle('/tmp/a.srt'),
      ['mpv_command', { args: ['sub-add', '/tmp/a.srt', 'select', 'Titulky'] }]],
    ['selectTrack audio', (p) => p.selectTrack('audio', 2), ['mpv_set_property', { name: 'aid', value: 2 }]],
    ['selectTrack sub off', (p) => p.selectTrack('sub', -1), ['mpv_set_property', { name: 'sid', value: 'no' }]],
    ['setFullscreen', (p) => p.setFullscreen(true), ['fullscreen', true]]
  ])('%s', async (_label, op, expected) => {
    const { bridge, calls } = recordingBridge();
    await op(new MpvPlayer(bridge));
    expect(calls).toEqual([expected]);
  });

  it('marks the chosen track at once and clears the others; off clears all', async () => {
    const { bridge } = recordingBridge();
    const player = new MpvPlayer(bridge);
    player.state.subTracks = [
      { id: 1, type: 'sub', title: null, lang: 'cs', selected: true },
      { id: 2, type: 'sub', title: null, lang: 'en', selected: false }
    ];
    await player.selectTrack('sub', 2);
    expect(player.state.subTracks.map((t) => t.selected)).toEqual([false, true]);
    await player.selectTrack('sub', -1);
    expect(player.state.subTracks.map((t) => t.selected)).toEqual([false, false]);
  });

  it('rejects with the host text and leaves the state alone when a command fails', async () => {
    const { bridge } = recordingBridge({ failCommand: 'mpv neběží' });
    const player = new MpvPlayer(bridge);
    player.state.audioTracks = [{ id: 1, type: 'audio', title: null, lang: 'cs', selected: true }];
    await expect(player.selectTrack('audio', 1 + 1)).rejects.toBe('mpv neběží');
    expect(player.state.audioTracks[0].selected).toBe(true);
    await expect(player.seekBy(10)).rejects.toBe('mpv neběží');
  });

  it('sends the six subtitle properties in order, clamped', async () => {
    const { bridge, calls } = recordingBridge();
    await new MpvPlayer(bridge).applySubtitleStyle({
      position: 100, fontSize: 5, fontFamily: 'Arial', color: 'FFFFFF', borderSize: 3, overrideAss: true
    });
    expect(calls.map(([, a]) => a)).toEqual([
      { name: 'sub-pos', value: 100 },
      { name: 'sub-font-size', value: 10 },
      { name: 'sub-font', value: 'Arial' },
      { name: 'sub-color', value: '#FFFFFF' },
      { name: 'sub-border-size', value: 3 },
      { name: 'sub-ass-override', value: 'force' }
    ]);
  });
});

describe('MpvPlayer events and end', () => {
  it('follows the relayed events and the exit', async () => {
    const { bridge, emit } = recordingBridge();
    const player = new MpvPlayer(bridge);
    await player.init();
    emit('mpv://event', { event: 'property-change', id: 2, name: 'duration', data: 600 });
    emit('mpv://event', { event: 'property-change', id: 3, name: 'pause', data: false });
    emit('mpv://event', { event: 'seek' });
    expect(player.state).toMatchObject({ duration: 600, paused: false, buffering: true });
    emit('mpv://exit', null);
    expect(player.state).toMatchObject({ paused: true, buffering: false });
    expect(player.ready).toBe(true); // the host answers further commands with its own failures
  });

  it('destroy removes both subscriptions, stops the player once and ignores a failing stop', async () => {
    const { bridge, calls, handlers } = recordingBridge();
    const player = new MpvPlayer(bridge);
    await player.init();
    bridge.invoke = (async (command: string) => {
      calls.push([command]);
      if (command === 'mpv_stop') throw 'stop failed';
      return null;
    }) as PlayerBridge['invoke'];
    await player.destroy();
    await player.destroy();
    expect(handlers.size).toBe(0);
    expect(calls.filter(([c]) => c === 'mpv_stop')).toHaveLength(1);
    expect(player.ready).toBe(false);
  });

  it('destroy before any start sends nothing', async () => {
    const { bridge, calls } = recordingBridge();
    await new MpvPlayer(bridge).destroy();
    expect(calls).toEqual([]);
  });

  it('destroy during a start waits for it and stops the player it made; no start after that', async () => {
    const { bridge, calls, releaseStart } = recordingBridge({ holdStart: true });
    const player = new MpvPlayer(bridge);
    const load = player.load('http://x/f.mkv').catch((e) => e);
    await tick();
    const destroyed = player.destroy();
    releaseStart();
    await destroyed;
    await load;
    expect(calls.map(([c]) => c)).toContain('mpv_stop');
    expect(calls.findIndex(([c]) => c === 'mpv_stop')).toBeGreaterThan(calls.findIndex(([c]) => c === 'mpv_start'));
    await expect(player.load('http://x/f.mkv')).rejects.toBe(PLAYER_GONE);
    expect(calls.filter(([c]) => c === 'mpv_start')).toHaveLength(1);
  });
});
