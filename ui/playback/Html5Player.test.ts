import { afterEach, describe, expect, it } from 'vitest';
import { CUE_STYLE_ID, Html5Player, PLAYBACK_FAILED, UNSUPPORTED_FORMAT } from './Html5Player';
import type { PlayerState } from './types';

// jsdom has no media pipeline: these tests drive the element's events by hand and give it the few
// properties it lacks (duration, error, text tracks). Real playback is covered in Chromium end to end.

interface FakeTextTrack {
  label: string;
  language: string;
  mode: 'showing' | 'disabled' | 'hidden';
}

function videoWith(props: { duration?: number; error?: { code: number; message: string } | null; tracks?: FakeTextTrack[] } = {}) {
  const video = document.createElement('video');
  document.body.appendChild(video);
  Object.defineProperty(video, 'duration', { configurable: true, get: () => props.duration ?? NaN });
  Object.defineProperty(video, 'error', { configurable: true, get: () => props.error ?? null });
  Object.defineProperty(video, 'textTracks', { configurable: true, get: () => props.tracks ?? [] });
  return video;
}

const fire = (video: HTMLVideoElement, type: string) => video.dispatchEvent(new Event(type));

afterEach(() => {
  document.body.innerHTML = '';
  document.getElementById(CUE_STYLE_ID)?.remove();
});

describe('Html5Player element events', () => {
  it.each<[string, (v: HTMLVideoElement) => void, Partial<PlayerState>]>([
    ['timeupdate', (v) => (v.currentTime = 42.5), { position: 42.5 }],
    ['play', () => {}, { paused: false, ended: false }],
    ['pause', () => {}, { paused: true }],
    ['waiting', () => {}, { buffering: true }],
    ['playing', () => {}, { buffering: false }],
    ['ended', () => {}, { ended: true, paused: true }],
    ['volumechange', (v) => {
      v.volume = 0.426;
      v.muted = true;
    }, { volume: 43, muted: true }]
  ])('%s', (type, prepare, expected) => {
    const player = new Html5Player();
    const video = videoWith();
    player.attach(video);
    Object.assign(player.state, { paused: type === 'play', ended: true, buffering: type !== 'waiting' });
    prepare(video);
    fire(video, type);
    expect(player.state).toMatchObject(expected);
  });

  it.each<[string, { code: number; message: string } | null, string]>([
    ['unsupported source', { code: 4, message: 'DEMUXER_ERROR_NO_SUPPORTED_STREAMS' }, UNSUPPORTED_FORMAT],
    ['decode error with a message', { code: 3, message: 'PIPELINE_ERROR_DECODE' }, 'PIPELINE_ERROR_DECODE'],
    ['network error without a message', { code: 2, message: '' }, PLAYBACK_FAILED],
    ['no error object', null, PLAYBACK_FAILED]
  ])('error: %s', (_label, error, text) => {
    const player = new Html5Player();
    const video = videoWith({ error });
    player.attach(video);
    player.state.buffering = true;
    fire(video, 'error');
    expect(player.state).toMatchObject({ error: text, buffering: false });
  });

  it.each([
    [600, 3, 600, 3],
    [NaN, 3, 0, 3], // no 5-second threshold in the browser
    [600, undefined, 600, 0]
  ])('metadata: duration %d, start %j gives duration %d and time %d', async (duration, startAt, expectedDuration, time) => {
    const player = new Html5Player();
    const video = videoWith({ duration });
    player.attach(video);
    await player.load('', startAt === undefined ? {} : { startAt }).catch(() => {});
    fire(video, 'loadedmetadata');
    expect(player.state.duration).toBe(expectedDuration);
    expect(video.currentTime).toBe(time);
    expect(player.pending.startAt).toBeUndefined();
    video.currentTime = 0;
    fire(video, 'loadedmetadata'); // the start is used once
    expect(video.currentTime).toBe(0);
  });

  it('stops following the element after destroy', async () => {
    const player = new Html5Player();
    const video = videoWith();
    player.attach(video);
    await player.destroy();
    fire(video, 'play');
    expect(player.state.paused).toBe(true);
    expect(player.video).toBeNull();
    expect(video.hasAttribute('src')).toBe(false);
  });
});

describe('Html5Player tracks', () => {
  const tracks = (): FakeTextTrack[] => [
    { label: 'English', language: 'en', mode: 'showing' },
    { label: '', language: 'cs', mode: 'disabled' },
    { label: 'Forced', language: '', mode: 'disabled' }
  ];

  it('lists text tracks by index and selects the preferred language', async () => {
    const list = tracks();
    const player = new Html5Player();
    player.attach(videoWith({ tracks: list }));
    player.pending = { preferSubLang: 'cs' };
    player.syncTracks();
    expect(player.state.subTracks).toEqual([
      { id: 0, type: 'sub', title: 'English', lang: 'en', selected: false },
      { id: 1, type: 'sub', title: null, lang: 'cs', selected: true },
      { id: 2, type: 'sub', title: 'Forced', lang: null, selected: false }
    ]);
    expect(list.map((t) => t.mode)).toEqual(['disabled', 'showing', 'disabled']);
    expect(player.state.audioTracks).toEqual([]);
  });

  it.each([
    [2, ['disabled', 'disabled', 'showing']],
    [-1, ['disabled', 'disabled', 'disabled']]
  ])('selectTrack sub %d', async (id, modes) => {
    const list = tracks();
    const player = new Html5Player();
    player.attach(videoWith({ tracks: list }));
    player.syncTracks();
    await player.selectTrack('sub', id);
    expect(list.map((t) => t.mode)).toEqual(modes);
    expect(player.state.subTracks.map((t) => t.selected)).toEqual(modes.map((m) => m === 'showing'));
  });

  it('ignores audio track choices', async () => {
    const list = tracks();
    const player = new Html5Player();
    player.attach(videoWith({ tracks: list }));
    await player.selectTrack('audio', 1);
    expect(list.map((t) => t.mode)).toEqual(['showing', 'disabled', 'disabled']);
  });

  it('adds a subtitle file as a labelled track element', async () => {
    const player = new Html5Player();
    const video = videoWith();
    player.attach(video);
    await player.addSubtitle('blob:subs', 'film.cs.vtt');
    const track = video.querySelector('track')!;
    expect([track.kind, track.label, track.getAttribute('src')]).toEqual(['subtitles', 'film.cs.vtt', 'blob:subs']);
  });
});

describe('Html5Player controls', () => {
  it.each([
    [150, 1],
    [50, 0.5],
    [-10, 0]
  ])('setVolume %d sets the element to %d', async (v, expected) => {
    const player = new Html5Player();
    const video = videoWith();
    player.attach(video);
    await player.setVolume(v);
    expect(video.volume).toBe(expected);
  });

  it.each([
    [600, 700, 600],
    [600, -5, 0],
    [NaN, 700, 700],
    [0, 700, 700]
  ])('with duration %d seek(%d) goes to %d', async (duration, t, expected) => {
    const player = new Html5Player();
    const video = videoWith({ duration });
    player.attach(video);
    await player.seek(t);
    expect(video.currentTime).toBe(expected);
  });

  it('seekBy moves from the element\'s current time', async () => {
    const player = new Html5Player();
    const video = videoWith({ duration: 600 });
    player.attach(video);
    video.currentTime = 100;
    await player.seekBy(-60);
    expect(video.currentTime).toBe(40);
  });

  it('writes one ::cue rule into one style element, replacing it on each change', async () => {
    const player = new Html5Player();
    const style = { position: 100, fontSize: 92, fontFamily: 'Georgia', color: '#ffcc00', borderSize: 3, overrideAss: false };
    await player.applySubtitleStyle(style);
    await player.applySubtitleStyle({ ...style, fontSize: 46 });
    const els = document.head.querySelectorAll(`#${CUE_STYLE_ID}`);
    expect(els).toHaveLength(1);
    expect(els[0].textContent).toBe('::cue { font-family: Georgia; font-size: 1em; color: #ffcc00; }');
  });

  it('load without an element only resets the state', async () => {
    const player = new Html5Player();
    Object.assign(player.state, { error: 'x', ended: true, buffering: false });
    await player.load('http://x/f.webm', { startAt: 3 });
    expect(player.state).toMatchObject({ error: null, ended: false, buffering: true });
    expect(player.pending).toEqual({ startAt: 3 });
  });
});
