// The header's line of facts under a title's name, in drawing order; empty values are left out.
import { formatRuntime } from '../../services/format';

export interface FactsSource {
  type: string;
  title: string;
  originalTitle?: string | null;
  year?: number | null;
  rating?: number | null;
  runtime?: number | null;
  seasonCount?: number | null;
  genres?: string[] | null;
}

export type Fact = { kind: 'year' | 'rating' | 'runtime' | 'seasons' | 'genres'; text: string };

export function titleFacts(record: FactsSource): Fact[] {
  const facts: Fact[] = [];
  if (record.year) facts.push({ kind: 'year', text: String(record.year) });
  if (record.rating) facts.push({ kind: 'rating', text: record.rating.toFixed(1) });
  const runtime = formatRuntime(record.runtime);
  if (runtime) facts.push({ kind: 'runtime', text: runtime });
  if (record.type === 'tv' && record.seasonCount) facts.push({ kind: 'seasons', text: `${record.seasonCount} sezón` });
  if (record.genres && record.genres.length > 0) facts.push({ kind: 'genres', text: record.genres.join(' · ') });
  return facts;
}

/** The original name gets its own line only when it differs from the display name. */
export function originalTitleLine(record: FactsSource): string | null {
  return record.originalTitle && record.originalTitle !== record.title ? record.originalTitle : null;
}
