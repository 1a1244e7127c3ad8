// What a title card shows for the numbers of its record.
import { hasRating } from '../services/records';
import type { TitleSummary } from '../services/records';

export type RatingTone = 'ok' | 'ink' | 'warn';

/** Ok from 7.5 up, warn below 6, ink between. */
export function ratingTone(rating: number): RatingTone {
  if (rating >= 7.5) return 'ok';
  if (rating < 6) return 'warn';
  return 'ink';
}

/** "2021", "2021 · seriál", " · seriál" for a series without a year. */
export function subCaption(item: Pick<TitleSummary, 'year' | 'type'>): string {
  return `${item.year ? item.year : ''}${item.type === 'tv' ? ' · seriál' : ''}`;
}

/** Width of the progress fill in percent, or null when no bar is drawn. */
export function progressWidth(progress: number | null | undefined): number | null {
  if (typeof progress !== 'number' || !(progress > 0)) return null;
  return Math.min(progress, 100);
}

export function showsRating(item: Pick<TitleSummary, 'rating'>): boolean {
  return hasRating(item.rating);
}

/** The availability badge marks titles with exactly zero streams; a missing count shows nothing. */
export function showsUnavailable(item: Pick<TitleSummary, 'streamCount'>): boolean {
  return item.streamCount === 0;
}

/** The letter of the fallback poster: the title's first character in upper case. */
export function fallbackLetter(alt: string | null | undefined): string {
  return alt ? Array.from(alt)[0].toUpperCase() : '';
}
