import { describe, expect, it } from 'vitest';
import { applyMpvEvent, applyMpvProperty, MPV_PLAYBACK_FAILED, parseTrackList } from './mpvEvents';
import { createPlayerState } from './playerState.svelte';
import type { PlayerState } from './types';

function fresh(overrides: Partial<PlayerState> = {}): PlayerState {
  return Object.assign(createPlayerState(), overrides);
}

function snapshot(s: PlayerState): PlayerState {
  return JSON.parse(JSON.stringify({ ...s, position: s.position, duration: s.duration, paused: s.paused,
    buffering: s.buffering, volume: s.volume, muted: s.muted, ended: s.ended, error: s.error,
    audioTracks: s.audioTracks, subTracks: s.subTracks, speed: s.speed }));
}

describe('property mapping', () => {
  const cases: [string, unknown, Partial<PlayerState>][] = [
    ['time-pos', 12.5, { position: 12.5 }],
    ['time-pos', '12', {}],
    ['time-pos', null, {}],
    ['duration', 5400, { duration: 5400 }],
    ['duration', 'long', {}],
    ['pause', true, { paused: true }],
    ['pause', false, { paused: false }],
    ['pause', 'yes', { paused: false }],
    ['volume', 72.6, { volume: 73 }],
    ['volume', true, {}],
    ['mute', true, { muted: true }],
    ['mute', 1, { muted: false }],
    ['speed', 1.5, { speed: 1.5 }],
    ['speed', '2', {}],
    ['paused-for-cache', true, { buffering: true }],
    ['paused-for-cache', null, { buffering: false }],
    ['unknown-prop', 3, {}],
    ['', 3, {}]
  ];
  it.each(cases)('%s = %j', (name, data, expected) => {
    // start from values that every mapping would visibly change
    const state = fresh({ position: 1, duration: 2, paused: false, buffering: true, volume: 50, muted: true, speed: 3 });
    const before = snapshot(state);
    applyMpvProperty(state, name, data);
    expect(snapshot(state)).toEqual({ ...before, ...expected });
  });
});

describe('the end of a file kept open', () => {
  it.each<[string, Partial<PlayerState>, [string, unknown][], boolean]>([
    ['pause at the last frame', { duration: 90.008, position: 89.933, paused: false }, [['pause', true]], true],
    ['last position arrives after the pause', { duration: 90, position: 80, paused: true }, [['time-pos', 89.8]], true],
    ['pause in the middle', { duration: 90, position: 45, paused: false }, [['pause', true]], false],
    ['pause a second before the end', { duration: 90, position: 89, paused: false }, [['pause', true]], false],
    ['playing through the end stays playing', { duration: 90, position: 89.7, paused: false }, [['time-pos', 89.9]], false],
    ['length not known yet', { duration: 0, position: 0, paused: false }, [['pause', true]], false]
  ])('%s', (_label, start, changes, ended) => {
    const state = fresh(start);
    for (const [name, data] of changes) applyMpvProperty(state, name, data);
    expect(state.ended).toBe(ended);
  });
});

describe('track parsing', () => {
  it('keeps audio and subtitle entries in order, drops video, fills missing fields', () => {
    const lists = parseTrackList([
      { id: 1, type: 'video', selected: true },
      { id: 1, type: 'audio', lang: 'cze', title: 'Dabing', selected: true },
      { id: 2, type: 'audio', lang: 'eng' },
      { type: 'sub', selected: false },
      'garbage'
    ]);
    expect(lists).toEqual({
      audio: [
        { id: 1, type: 'audio', title: 'Dabing', lang: 'cze', selected: true },
        { id: 2, type: 'audio', title: null, lang: 'eng', selected: false }
      ],
      sub: [{ id: 0, type: 'sub', title: null, lang: null, selected: false }]
    });
  });

  it.each([[null], [{}], ['list'], [42]])('ignores %j, which is not a list', (data) => {
    expect(parseTrackList(data)).toBeNull();
    const state = fresh({ audioTracks: [{ id: 1, type: 'audio', title: null, lang: 'cs', selected: true }] });
    applyMpvProperty(state, 'track-list', data);
    expect(state.audioTracks).toHaveLength(1);
  });

  it('replaces both lists, so an empty list clears the old tracks', () => {
    const state = fresh({ subTracks: [{ id: 1, type: 'sub', title: null, lang: 'cs', selected: true }] });
    applyMpvProperty(state, 'track-list', [{ id: 1, type: 'audio' }]);
    expect(state.subTracks).toEqual([]);
    expect(state.audioTracks.map((t) => t.id)).toEqual([1]);
  });
});

describe('event mapping', () => {
  const cases: [string, Record<string, unknown>, Partial<PlayerState>, boolean][] = [
    ['file-loaded', { event: 'file-loaded' }, { buffering: false, error: null }, true],
    ['end-file eof', { event: 'end-file', reason: 'eof' }, { ended: true, paused: true, buffering: false }, false],
    ['end-file error with text', { event: 'end-file', reason: 'error', error: 'unrecognized file format' },
      { error: 'unrecognized file format', buffering: false }, false],
    ['end-file error without text', { event: 'end-file', reason: 'error' }, { error: MPV_PLAYBACK_FAILED, buffering: false }, false],
    ['end-file stop', { event: 'end-file', reason: 'stop' }, { buffering: false }, false],
    ['seek', { event: 'seek' }, { buffering: true }, false],
    ['playback-restart', { event: 'playback-restart' }, { buffering: false }, false],
    ['property-change', { event: 'property-change', id: 1, name: 'time-pos', data: 42 }, { position: 42 }, false],
    ['property-change without name', { event: 'property-change', data: 42 }, {}, false],
    ['unknown event', { event: 'audio-reconfig' }, {}, false],
    ['no event member', { request_id: 100, error: 'success' }, {}, false]
  ];
  it.each(cases)('%s', (_label, payload, expected, loaded) => {
    const state = fresh({ buffering: payload.event === 'seek' ? false : true, error: 'old', paused: false, position: 7 });
    const before = snapshot(state);
    expect(applyMpvEvent(state, payload)).toBe(loaded);
    expect(snapshot(state)).toEqual({ ...before, ...expected });
  });

  it.each([[null], ['file-loaded'], [[{ event: 'file-loaded' }]]])('ignores a payload %j that is not an object', (p) => {
    const state = fresh({ buffering: true });
    expect(applyMpvEvent(state, p)).toBe(false);
    expect(state.buffering).toBe(true);
  });
});
