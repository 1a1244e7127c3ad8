// How mpv's JSON IPC events, relayed by the host as "mpv://event", change a PlayerState.
import type { PlayerState, TrackInfo } from './types';

export const MPV_PLAYBACK_FAILED = 'mpv nedokázal soubor přehrát';

type Json = unknown;

function isRecord(v: Json): v is Record<string, Json> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function isNumber(v: Json): v is number {
  return typeof v === 'number' && Number.isFinite(v);
}

/** Builds the two track lists from mpv's "track-list"; null when the data is not a list. */
export function parseTrackList(data: Json): { audio: TrackInfo[]; sub: TrackInfo[] } | null {
  if (!Array.isArray(data)) return null;
  const audio: TrackInfo[] = [];
  const sub: TrackInfo[] = [];
  for (const entry of data) {
    const e = isRecord(entry) ? entry : {};
    const rawType = e.type;
    if (rawType !== 'audio' && rawType !== 'sub') continue; // video and anything else is not ours to list
    const id = Number(e.id ?? 0);
    const track: TrackInfo = {
      id: Number.isFinite(id) ? id : 0,
      type: rawType,
      title: typeof e.title === 'string' ? e.title : null,
      lang: typeof e.lang === 'string' ? e.lang : null,
      selected: e.selected === true
    };
    (rawType === 'audio' ? audio : sub).push(track);
  }
  return { audio, sub };
}

/**
 * The host starts mpv with "--keep-open=yes": at the end of a file mpv stays on the last frame and
 * pauses instead of sending "end-file". A pause within this distance of the end counts as the end.
 */
export const END_TOLERANCE_SEC = 0.5;

function atKeptOpenEnd(state: PlayerState): boolean {
  return state.paused && state.duration > 0 && state.position >= state.duration - END_TOLERANCE_SEC;
}

/** One observed property; a value of the wrong type leaves the state alone. */
export function applyMpvProperty(state: PlayerState, name: string, data: Json): void {
  switch (name) {
    case 'time-pos':
      if (isNumber(data)) state.position = data;
      if (atKeptOpenEnd(state)) state.ended = true;
      break;
    case 'duration':
      if (isNumber(data)) state.duration = data;
      break;
    case 'pause':
      state.paused = data === true;
      if (atKeptOpenEnd(state)) state.ended = true;
      break;
    case 'volume':
      if (isNumber(data)) state.volume = Math.round(data);
      break;
    case 'mute':
      state.muted = data === true;
      break;
    case 'speed':
      if (isNumber(data)) state.speed = data;
      break;
    case 'paused-for-cache':
      state.buffering = data === true;
      break;
    case 'track-list': {
      const lists = parseTrackList(data);
      if (lists) {
        state.audioTracks = lists.audio;
        state.subTracks = lists.sub;
      }
      break;
    }
  }
}

/**
 * Applies one event payload. Returns true for "file-loaded", after which the caller resumes
 * playback (the seek to the remembered start and the unpause are commands, not state).
 */
export function applyMpvEvent(state: PlayerState, payload: Json): boolean {
  if (!isRecord(payload)) return false;
  switch (payload.event) {
    case 'property-change':
      applyMpvProperty(state, typeof payload.name === 'string' ? payload.name : '', payload.data);
      return false;
    case 'file-loaded':
      state.buffering = false;
      state.error = null;
      return true;
    case 'end-file':
      if (payload.reason === 'eof') {
        state.ended = true;
        state.paused = true;
      } else if (payload.reason === 'error') {
        state.error =
          typeof payload.error === 'string' && payload.error !== '' ? payload.error : MPV_PLAYBACK_FAILED;
      }
      state.buffering = false;
      return false;
    case 'seek':
      state.buffering = true;
      return false;
    case 'playback-restart':
      state.buffering = false;
      return false;
    default:
      return false;
  }
}
