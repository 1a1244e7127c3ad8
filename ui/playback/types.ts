// The one player interface the watch screen talks to, whatever engine sits behind it.

import type { SubtitleStyle } from '../services/prefs.svelte';

export type TrackType = 'audio' | 'sub';

export interface TrackInfo {
  /** The engine's own track number: mpv's track id, or the index among the video element's text tracks. */
  id: number;
  type: TrackType;
  title: string | null;
  lang: string | null;
  selected: boolean;
}

export interface LoadOptions {
  startAt?: number;
  /** Kept for the engines; neither backend uses it yet. */
  title?: string;
  /** Kept for the engines; neither backend uses it yet. */
  preferAudioLang?: string;
  /** Used by the browser backend to pick a text track. */
  preferSubLang?: string;
}

export interface PlayerState {
  position: number;
  duration: number;
  paused: boolean;
  buffering: boolean;
  volume: number;
  muted: boolean;
  ended: boolean;
  error: string | null;
  audioTracks: TrackInfo[];
  subTracks: TrackInfo[];
  speed: number;
}

/** The look of the subtitles as the preferences keep it; values are clamped by the backends, not the store. */
export type { SubtitleStyle };

export type PlayerKind = 'mpv' | 'html5';

export interface PlayerBackend {
  readonly kind: PlayerKind;
  readonly state: PlayerState;
  load(url: string, options?: LoadOptions): Promise<void>;
  play(): Promise<void>;
  pause(): Promise<void>;
  togglePause(): Promise<void>;
  seek(t: number): Promise<void>;
  seekBy(d: number): Promise<void>;
  setVolume(v: number): Promise<void>;
  setMuted(m: boolean): Promise<void>;
  setSpeed(r: number): Promise<void>;
  selectTrack(type: TrackType, id: number): Promise<void>;
  addSubtitle(url: string, title?: string): Promise<void>;
  applySubtitleStyle(style: SubtitleStyle): Promise<void>;
  setFullscreen(on: boolean): Promise<void>;
  isFullscreen(): Promise<boolean>;
  destroy(): Promise<void>;
  /** Browser backend only: the video element that plays. */
  attach?(video: HTMLVideoElement): void;
}
