// One visit of the watch screen: the link, the player, progress, reports, the keys and the controls' state.
import { keyAction, steppedVolume, type KeyLike } from './keys';
import { leavingPosition, PeriodicProgress, progressEntry, type ProgressEntry } from './progress';
import type { PlayerBackend, SubtitleStyle, TrackType } from './types';
import { failureMessage, startVisit, type Grant, type VisitApi, type WatchAddress } from './visit';

/** Controls hide this long after the last pointer move or key press while the video plays. */
export const HIDE_CONTROLS_MS = 3000;

/** Leaving does not wait longer than this for the window to leave fullscreen. */
export const LEAVE_FULLSCREEN_WAIT_MS = 1000;

export const SUBTITLE_FILE_FILTER = { name: 'Titulky', extensions: ['srt', 'ass', 'ssa', 'vtt', 'sub', 'idx'] };

export interface WatchDeps {
  api: VisitApi;
  /** Sends one progress record; its failure is ignored here. */
  saveProgress(entry: ProgressEntry): Promise<unknown>;
  navigate(path: string): unknown;
  toastOk(message: string): void;
  toastError(message: string): void;
  openFileDialog(options: { multiple?: boolean; filters?: { name: string; extensions: string[] }[] }): Promise<string | null>;
}

/** The file's name without its folder, for either kind of path separator. */
export function fileNameOf(path: string): string {
  return path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}

export class WatchController {
  grant = $state<Grant | null>(null);
  loading = $state(true);
  fatal = $state<string | null>(null);
  controlsVisible = $state(true);
  tracksOpen = $state(false);
  styleOpen = $state(false);
  fullscreen = $state(false);
  dragging = $state(false);
  dragValue = $state(0);

  private readonly periodic = new PeriodicProgress();
  private hideTimer: ReturnType<typeof setTimeout> | null = null;
  /** True once the visit is over; a start still under way must not hand anything to the player then. */
  private gone = false;

  constructor(
    readonly backend: PlayerBackend,
    readonly address: WatchAddress,
    private readonly deps: WatchDeps
  ) {}

  get lastSaved(): number {
    return this.periodic.lastSaved;
  }

  get shownPosition(): number {
    return this.dragging ? this.dragValue : this.backend.state.position;
  }

  get progressPercent(): number {
    const d = this.backend.state.duration;
    return d === 0 ? 0 : (this.shownPosition / d) * 100;
  }

  get transparent(): boolean {
    return this.backend.kind === 'mpv' && !this.loading && this.fatal === null && this.backend.state.error === null;
  }

  get pointerHidden(): boolean {
    return !this.controlsVisible && !this.backend.state.paused && !this.loading && this.fatal === null;
  }

  get panelOpen(): boolean {
    return this.tracksOpen || this.styleOpen;
  }

  /** Fetches a link and hands it to the player; also what "Zkusit znovu" runs. */
  async start(): Promise<void> {
    this.loading = true;
    this.fatal = null;
    const outcome = await startVisit(this.deps.api, this.backend, this.address, () => !this.gone);
    if (this.gone) return;
    if (outcome.grant) this.grant = outcome.grant;
    this.fatal = outcome.fatal;
    this.loading = false;
  }

  private save(position: number): Promise<void> {
    const entry = progressEntry(this.address.title, this.address.episode, position, this.backend.state.duration);
    if (!entry) return Promise.resolve();
    return Promise.resolve(this.deps.saveProgress(entry)).then(
      () => {},
      () => {}
    );
  }

  /** Runs on every change of position, pause or length. */
  checkProgress(): void {
    const s = this.backend.state;
    const p = this.periodic.check(s.position, s.paused, s.duration);
    if (p !== null) void this.save(p);
  }

  private saveOnLeaving(): Promise<void> {
    const p = leavingPosition(this.backend.state.position, this.backend.state.duration);
    return p === null ? Promise.resolve() : this.save(p);
  }

  /** The file played to its end. */
  onEnded(): void {
    void this.save(this.backend.state.duration);
    this.deps.api.reportStream(this.address.stream, true).catch(() => {});
    if (this.address.title !== 0) this.deps.navigate(`/title/${this.address.title}`);
  }

  /** "Zpět" and Escape: the progress goes out before the player stops. */
  async leave(): Promise<void> {
    this.gone = true;
    await this.saveOnLeaving();
    // A window that never answers must not keep the user on the screen.
    await Promise.race([
      this.backend.setFullscreen(false).catch(() => {}),
      new Promise((r) => setTimeout(r, LEAVE_FULLSCREEN_WAIT_MS))
    ]);
    await this.backend.destroy();
    this.deps.navigate(this.address.title !== 0 ? `/title/${this.address.title}` : '/');
  }

  /** The screen goes away by any navigation. */
  dispose(): void {
    this.gone = true;
    this.clearHideTimer();
    void this.saveOnLeaving();
    void this.backend.destroy();
  }

  private clearHideTimer(): void {
    if (this.hideTimer !== null) clearTimeout(this.hideTimer);
    this.hideTimer = null;
  }

  /** Every pointer move and key press shows the controls; while playing they hide again after 3 s. */
  wake(): void {
    this.controlsVisible = true;
    this.clearHideTimer();
    if (!this.backend.state.paused && !this.panelOpen) {
      this.hideTimer = setTimeout(() => {
        this.hideTimer = null;
        this.controlsVisible = false;
      }, HIDE_CONTROLS_MS);
    }
  }

  /** The window's key handler; returns true when the key was the screen's. */
  onKey(e: KeyLike & { preventDefault?: () => void }): boolean {
    this.wake();
    const action = keyAction(e);
    if (!action) return false;
    const b = this.backend;
    switch (action.kind) {
      case 'togglePause':
        e.preventDefault?.();
        b.togglePause().catch(() => {});
        break;
      case 'jump':
        this.jump(action.by);
        break;
      case 'volume':
        b.setVolume(steppedVolume(b.state.volume, action.by)).catch(() => {});
        break;
      case 'toggleMute':
        b.setMuted(!b.state.muted).catch(() => {});
        break;
      case 'toggleFullscreen':
        void this.toggleFullscreen();
        break;
      case 'escape':
        if (this.panelOpen) this.closePanels();
        else void this.leave();
        break;
    }
    return true;
  }

  jump(by: number): void {
    this.dragging = false;
    this.backend.seekBy(by).catch(() => {});
  }

  async toggleFullscreen(): Promise<void> {
    const now = await this.backend.isFullscreen().catch(() => false);
    const next = !now;
    await this.backend.setFullscreen(next).catch(() => {});
    this.fullscreen = next;
  }

  // The position slider: no seek while dragging, one after the release.
  dragStart(): void {
    this.dragging = true;
    this.dragValue = this.backend.state.position;
  }

  dragMove(value: number): void {
    this.dragValue = value;
  }

  dragRelease(): void {
    if (!this.dragging) return;
    this.dragging = false;
    this.backend.seek(this.dragValue).catch(() => {});
  }

  dragCancel(): void {
    this.dragging = false;
  }

  toggleTracks(): void {
    this.tracksOpen = !this.tracksOpen;
    this.styleOpen = false;
  }

  toggleStyle(): void {
    this.styleOpen = !this.styleOpen;
    this.tracksOpen = false;
  }

  closePanels(): void {
    this.tracksOpen = false;
    this.styleOpen = false;
  }

  chooseTrack(type: TrackType, id: number): void {
    this.backend.selectTrack(type, id).catch(() => {});
  }

  /** The style is handed over only once the player runs. */
  applyStyle(style: SubtitleStyle): void {
    if (this.loading || this.fatal !== null) return;
    this.backend.applySubtitleStyle({ ...style }).catch(() => {});
  }

  async loadSubtitleFile(): Promise<void> {
    let path: string | null;
    try {
      path = await this.deps.openFileDialog({ multiple: false, filters: [SUBTITLE_FILE_FILTER] });
    } catch (err) {
      this.deps.toastError(`Titulky se nepodařilo načíst: ${failureMessage(err)}`);
      return;
    }
    if (!path) return;
    try {
      await this.backend.addSubtitle(path, fileNameOf(path));
      this.deps.toastOk('Titulky načteny');
    } catch (err) {
      this.deps.toastError(`Titulky se nepodařilo načíst: ${failureMessage(err)}`);
    }
  }
}
