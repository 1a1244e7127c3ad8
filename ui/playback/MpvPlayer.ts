// The desktop backend: drives mpv in the host through the bridge's four player commands.
import { applyMpvEvent } from './mpvEvents';
import { createPlayerState } from './playerState.svelte';
import { clamp, mpvSubtitleProperties } from './subtitleStyle';
import type { LoadOptions, PlayerBackend, PlayerState, SubtitleStyle, TrackType } from './types';

/** The part of the host bridge this backend needs (see services/hostBridge). */
export interface PlayerBridge {
  invoke<T>(command: string, args?: Record<string, unknown>): Promise<T>;
  listen<T>(event: string, handler: (e: { event: string; id: number; payload: T }) => void): Promise<() => void>;
  setWindowFullscreen(on: boolean): Promise<void>;
  isWindowFullscreen(): Promise<boolean>;
}

/** A start later than this resumes after the file has loaded; an earlier one just plays from the top. */
const RESUME_THRESHOLD_SEC = 5;

export const PLAYER_GONE = 'Přehrávač už byl zavřen.';

export class MpvPlayer implements PlayerBackend {
  readonly kind = 'mpv' as const;
  readonly state: PlayerState = createPlayerState();
  pending: LoadOptions = {};
  ready = false;
  starting: Promise<void> | null = null;
  unlisten: (() => void)[] = [];
  /** Set by destroy: a start asked for after the visit ended would leave a player nobody stops. */
  private destroyed = false;

  constructor(private readonly bridge: PlayerBridge) {}

  private command(args: unknown[]): Promise<void> {
    return this.bridge.invoke<null>('mpv_command', { args }).then(() => undefined);
  }

  private setProperty(name: string, value: unknown): Promise<void> {
    return this.bridge.invoke<null>('mpv_set_property', { name, value }).then(() => undefined);
  }

  /** Starts the player once; concurrent callers share one start. Subscriptions go first so no event is missed. */
  init(): Promise<void> {
    if (this.ready) return Promise.resolve();
    if (this.starting) return this.starting;
    if (this.destroyed) return Promise.reject(PLAYER_GONE);
    const start = (async () => {
      this.unlisten.push(
        await this.bridge.listen<unknown>('mpv://event', (e) => {
          if (applyMpvEvent(this.state, e.payload)) this.resumeAfterLoad().catch(() => {});
        })
      );
      this.unlisten.push(
        await this.bridge.listen<null>('mpv://exit', () => {
          this.state.paused = true;
          this.state.buffering = false;
        })
      );
      await this.bridge.invoke<null>('mpv_start');
      this.ready = true;
    })();
    this.starting = start;
    start.then(
      () => (this.starting = null),
      () => (this.starting = null)
    );
    return start;
  }

  async load(url: string, options: LoadOptions = {}): Promise<void> {
    await this.init();
    this.pending = { ...options };
    this.state.error = null;
    this.state.ended = false;
    this.state.buffering = true;
    this.state.position = options.startAt ?? 0;
    const resume = options.startAt !== undefined && options.startAt > RESUME_THRESHOLD_SEC;
    await this.setProperty('pause', true);
    await this.command(['loadfile', url, 'replace']);
    if (!resume) await this.setProperty('pause', false);
  }

  /** On every "file-loaded": seek to the remembered start once, then play. */
  async resumeAfterLoad(): Promise<void> {
    const startAt = this.pending.startAt;
    delete this.pending.startAt;
    if (startAt !== undefined && startAt > RESUME_THRESHOLD_SEC) await this.command(['seek', startAt, 'absolute']);
    await this.setProperty('pause', false);
  }

  play(): Promise<void> {
    return this.setProperty('pause', false);
  }

  pause(): Promise<void> {
    return this.setProperty('pause', true);
  }

  togglePause(): Promise<void> {
    return this.command(['cycle', 'pause']);
  }

  seek(t: number): Promise<void> {
    return this.command(['seek', Math.max(0, t), 'absolute']);
  }

  seekBy(d: number): Promise<void> {
    return this.command(['seek', d, 'relative']);
  }

  setVolume(v: number): Promise<void> {
    return this.setProperty('volume', clamp(v, 0, 130));
  }

  setMuted(m: boolean): Promise<void> {
    return this.setProperty('mute', m);
  }

  setSpeed(r: number): Promise<void> {
    return this.setProperty('speed', r);
  }

  async selectTrack(type: TrackType, id: number): Promise<void> {
    await this.setProperty(type === 'audio' ? 'aid' : 'sid', id < 0 ? 'no' : id);
    // Shown at once; mpv's next "track-list" confirms or corrects it.
    const list = type === 'audio' ? this.state.audioTracks : this.state.subTracks;
    const marked = list.map((t) => ({ ...t, selected: t.id === id }));
    if (type === 'audio') this.state.audioTracks = marked;
    else this.state.subTracks = marked;
  }

  addSubtitle(url: string, title = 'Titulky'): Promise<void> {
    return this.command(['sub-add', url, 'select', title]);
  }

  async applySubtitleStyle(style: SubtitleStyle): Promise<void> {
    for (const [name, value] of mpvSubtitleProperties(style)) await this.setProperty(name, value);
  }

  setFullscreen(on: boolean): Promise<void> {
    return this.bridge.setWindowFullscreen(on);
  }

  isFullscreen(): Promise<boolean> {
    return this.bridge.isWindowFullscreen();
  }

  async destroy(): Promise<void> {
    this.destroyed = true;
    // A start still under way must finish first, or its player would outlive the screen.
    if (this.starting) await this.starting.catch(() => {});
    const removals = this.unlisten;
    this.unlisten = [];
    for (const remove of removals) {
      try {
        remove();
      } catch {
        // a listener that is already gone needs no removal
      }
    }
    if (this.ready) {
      try {
        await this.bridge.invoke<null>('mpv_stop');
      } catch {
        // stopping never fails from the screen's point of view
      }
      this.ready = false;
    }
  }
}
