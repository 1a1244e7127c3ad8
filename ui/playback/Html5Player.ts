// The browser backend: plays through the page's own video element.
import { pickTrackByLang } from './languages';
import { createPlayerState } from './playerState.svelte';
import { clamp, cueCss } from './subtitleStyle';
import type { LoadOptions, PlayerBackend, PlayerState, SubtitleStyle, TrackType } from './types';

export const UNSUPPORTED_FORMAT =
  'Prohlížeč tenhle formát neumí. Desktopová aplikace, kde přehrává mpv, si s ním poradí.';
export const PLAYBACK_FAILED = 'Přehrávání selhalo';
export const CUE_STYLE_ID = 'tavlo-subtitle-style';
/** MediaError.MEDIA_ERR_SRC_NOT_SUPPORTED, spelled out for engines without the MediaError global. */
const MEDIA_ERR_SRC_NOT_SUPPORTED = 4;

export class Html5Player implements PlayerBackend {
  readonly kind = 'html5' as const;
  readonly state: PlayerState = createPlayerState();
  video: HTMLVideoElement | null = null;
  pending: LoadOptions = {};
  private detachListeners: (() => void)[] = [];

  attach(video: HTMLVideoElement): void {
    if (this.video === video) return;
    this.detach();
    this.video = video;
    const on = (type: string, handler: () => void) => {
      video.addEventListener(type, handler);
      this.detachListeners.push(() => video.removeEventListener(type, handler));
    };
    const s = this.state;
    on('loadedmetadata', () => {
      s.duration = Number.isFinite(video.duration) ? video.duration : 0;
      this.syncTracks();
      if (this.pending.startAt) {
        video.currentTime = this.pending.startAt;
        delete this.pending.startAt;
      }
    });
    on('timeupdate', () => (s.position = video.currentTime));
    on('play', () => {
      s.paused = false;
      s.ended = false;
    });
    on('pause', () => (s.paused = true));
    on('waiting', () => (s.buffering = true));
    on('playing', () => (s.buffering = false));
    on('ended', () => {
      s.ended = true;
      s.paused = true;
    });
    on('volumechange', () => {
      s.volume = Math.round(video.volume * 100);
      s.muted = video.muted;
    });
    on('error', () => {
      const err = video.error;
      s.error =
        err && err.code === MEDIA_ERR_SRC_NOT_SUPPORTED
          ? UNSUPPORTED_FORMAT
          : err?.message || PLAYBACK_FAILED;
      s.buffering = false;
    });
  }

  private detach(): void {
    for (const remove of this.detachListeners) remove();
    this.detachListeners = [];
    this.video = null;
  }

  async load(url: string, options: LoadOptions = {}): Promise<void> {
    this.pending = { ...options };
    this.state.error = null;
    this.state.ended = false;
    this.state.buffering = true;
    const video = this.video;
    if (!video) return;
    video.src = url;
    video.load();
    try {
      await video.play();
    } catch {
      // autoplay refused or the source failed: the error event, if any, says which
      this.state.paused = true;
    }
  }

  /** Lists the element's text tracks and selects the preferred language, if one matches. */
  syncTracks(): void {
    const video = this.video;
    if (!video) return;
    const tracks = Array.from(video.textTracks);
    this.state.subTracks = tracks.map((t, index) => ({
      id: index,
      type: 'sub' as const,
      title: t.label || null,
      lang: t.language || null,
      selected: t.mode === 'showing'
    }));
    this.state.audioTracks = [];
    const preferred = pickTrackByLang(this.state.subTracks, this.pending.preferSubLang);
    if (preferred) this.showTextTrack(preferred.id);
  }

  private showTextTrack(id: number): void {
    const video = this.video;
    if (!video) return;
    Array.from(video.textTracks).forEach((t, index) => (t.mode = index === id ? 'showing' : 'disabled'));
    this.state.subTracks = this.state.subTracks.map((t) => ({ ...t, selected: t.id === id }));
  }

  async play(): Promise<void> {
    await this.video?.play();
  }

  async pause(): Promise<void> {
    this.video?.pause();
  }

  togglePause(): Promise<void> {
    return !this.video || this.video.paused ? this.play() : this.pause();
  }

  async seek(t: number): Promise<void> {
    const video = this.video;
    if (!video) return;
    const duration = Number.isFinite(video.duration) ? video.duration : 0;
    video.currentTime = duration > 0 ? clamp(t, 0, duration) : t;
  }

  seekBy(d: number): Promise<void> {
    return this.seek((this.video?.currentTime ?? 0) + d);
  }

  async setVolume(v: number): Promise<void> {
    if (this.video) this.video.volume = clamp(v, 0, 100) / 100;
  }

  async setMuted(m: boolean): Promise<void> {
    if (this.video) this.video.muted = m;
  }

  async setSpeed(r: number): Promise<void> {
    if (this.video) this.video.playbackRate = r;
    this.state.speed = r;
  }

  async selectTrack(type: TrackType, id: number): Promise<void> {
    if (type === 'audio') return; // the element offers no audio track choice everywhere
    this.showTextTrack(id);
  }

  async addSubtitle(url: string, title = 'Titulky'): Promise<void> {
    const video = this.video;
    if (!video) return;
    const track = document.createElement('track');
    track.kind = 'subtitles';
    track.label = title;
    track.src = url;
    video.appendChild(track);
    this.syncTracks();
  }

  async applySubtitleStyle(style: SubtitleStyle): Promise<void> {
    let el = document.getElementById(CUE_STYLE_ID);
    if (!el) {
      el = document.createElement('style');
      el.id = CUE_STYLE_ID;
      document.head.appendChild(el);
    }
    el.textContent = cueCss(style);
  }

  async setFullscreen(on: boolean): Promise<void> {
    try {
      if (on) await document.documentElement.requestFullscreen();
      else if (document.fullscreenElement) await document.exitFullscreen();
    } catch {
      // the browser may refuse without a user gesture; nothing to show
    }
  }

  async isFullscreen(): Promise<boolean> {
    return document.fullscreenElement != null;
  }

  async destroy(): Promise<void> {
    const video = this.video;
    if (video) {
      video.pause();
      video.removeAttribute('src');
      video.load();
    }
    this.detach();
  }
}
