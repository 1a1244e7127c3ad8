// Where playback resumes and how a picked stream is handed to the watch screen.

export interface TitleProgressFacts {
  positionSec: number;
  finished: boolean;
}

export interface ProgressItem {
  episodeId?: number | null;
  percent: number;
  finished: boolean;
  positionSec: number;
}

/** Positions up to this many seconds start from the beginning. */
export const RESUME_MIN_SEC = 30;

/** The title's own resume position: its saved progress unless finished, else 0. */
export function titleResume(progress: TitleProgressFacts | null | undefined): number {
  return progress && !progress.finished ? progress.positionSec : 0;
}

/** "Rozkoukáno na 3. minutě — přehrávání naváže." for a position above 0, else null. */
export function resumeNote(positionSec: number): string | null {
  if (!(positionSec > 0)) return null;
  return `Rozkoukáno na ${Math.floor(positionSec / 60)}. minutě — přehrávání naváže.`;
}

/** The watched-percentage and resume maps of a series, built from the entries that name an episode. */
export function progressMaps(items: ProgressItem[]): { watched: Map<number, number>; resume: Map<number, number> } {
  const watched = new Map<number, number>();
  const resume = new Map<number, number>();
  for (const item of items) {
    if (item.episodeId == null) continue;
    watched.set(item.episodeId, item.percent);
    if (!item.finished) resume.set(item.episodeId, item.positionSec);
  }
  return { watched, resume };
}

export interface WatchTarget {
  streamId: number;
  titleId: number;
  episodeId?: number | null;
  /** the resume position in seconds; the episode's own for a series, the title's for a film */
  positionSec: number;
}

/** "/watch?stream=…&title=…&episode=…&t=…": `t` only past 30 s, in whole seconds. */
export function watchHref(target: WatchTarget): string {
  const query = new URLSearchParams();
  query.set('stream', String(target.streamId));
  query.set('title', String(target.titleId));
  if (target.episodeId != null) query.set('episode', String(target.episodeId));
  if (target.positionSec > RESUME_MIN_SEC) query.set('t', String(Math.floor(target.positionSec)));
  return `/watch?${query.toString()}`;
}

export const SIGN_IN_FIRST = 'Nejdřív se přihlas svým Webshare účtem.';
export const NO_VIP = 'Tvůj Webshare účet nemá aktivní VIP — odkaz se nepodaří získat.';

/** Why the signed-in state may not play, as the error notice to raise; null when it may. */
export function playGate(user: { vip: boolean } | null | undefined): string | null {
  if (!user) return SIGN_IN_FIRST;
  if (!user.vip) return NO_VIP;
  return null;
}
