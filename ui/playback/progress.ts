// When the watch screen sends the viewer's position to the service.

/** The first periodic save happens here; leaving earlier than this keeps no place. */
export const FIRST_SAVE_SEC = 30;
/** A periodic save needs this much advance beyond the last one. */
export const SAVE_EVERY_SEC = 15;

export interface ProgressEntry {
  titleId: number;
  episodeId: number | null;
  positionSec: number;
  durationSec: number;
}

/** Periodic saves: at most one per 15 s of advance, from 30 s on; going back saves nothing. */
export class PeriodicProgress {
  lastSaved = 0;

  /** Called on every change of position, pause or duration; returns the position to save, or null. */
  check(position: number, paused: boolean, duration: number): number | null {
    if (paused || position < FIRST_SAVE_SEC || duration === 0) return null;
    if (position - this.lastSaved < SAVE_EVERY_SEC) return null;
    this.lastSaved = position;
    return position;
  }
}

/** Leaving keeps the place only past 30 s of a file whose length is known. */
export function leavingPosition(position: number, duration: number): number | null {
  return position > FIRST_SAVE_SEC && duration > 0 ? position : null;
}

/** The record the service stores; none without a title or a known length. */
export function progressEntry(
  titleId: number,
  episodeId: number | null,
  positionSec: number,
  durationSec: number
): ProgressEntry | null {
  if (titleId === 0 || durationSec === 0) return null;
  return { titleId, episodeId, positionSec, durationSec };
}
