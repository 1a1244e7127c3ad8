// The episode list of a season: its text filter, the "Nerozkoukaná" shortcut and the note about
// episodes the indexer has not searched yet.

export interface EpisodeFacts {
  id: number;
  episode: number;
  name?: string | null;
  streamCount: number;
  indexed: boolean;
}

/** Seasons longer than this get the filter field. */
export const FILTER_THRESHOLD = 12;

export function episodeName(ep: EpisodeFacts): string {
  return ep.name ? ep.name : `Epizoda ${ep.episode}`;
}

const RANGE = /^(\d+)\s*-\s*(\d+)$/;
const DIGITS = /^\d+$/;

/**
 * The episodes shown for a filter text: a range "3-5", a number prefix "1" (1, 10–19, 100…),
 * or a part of the name, in any mix of capitals.
 */
export function filterEpisodes<E extends EpisodeFacts>(episodes: E[], text: string, onlyAvailable: boolean): E[] {
  const pool = onlyAvailable ? episodes.filter((ep) => ep.streamCount > 0) : episodes;
  const needle = text.trim().toLowerCase();
  if (needle === '') return pool;
  const range = RANGE.exec(needle);
  if (range) {
    const from = Number(range[1]);
    const to = Number(range[2]);
    return pool.filter((ep) => ep.episode >= from && ep.episode <= to);
  }
  if (DIGITS.test(needle)) {
    return pool.filter((ep) => ep.episode === Number(needle) || String(ep.episode).startsWith(needle));
  }
  return pool.filter((ep) => typeof ep.name === 'string' && ep.name !== '' && ep.name.toLowerCase().includes(needle));
}

/** Episodes counted as watched from this share on. */
export const WATCHED_PERCENT = 90;

/** The first episode with a stream that is not yet watched to 90 %, ignoring the filter. */
export function nextUnwatched<E extends EpisodeFacts>(episodes: E[], watched: ReadonlyMap<number, number>): E | null {
  return episodes.find((ep) => ep.streamCount > 0 && (watched.get(ep.id) ?? 0) < WATCHED_PERCENT) ?? null;
}

export function availableCount(episodes: EpisodeFacts[]): number {
  return episodes.filter((ep) => ep.streamCount > 0).length;
}

/** "3 epizod ještě nebylo prohledáno. Doplní je" — or null when every episode was searched. */
export function unsearchedNote(episodes: EpisodeFacts[]): { count: number; text: string } | null {
  const count = episodes.filter((ep) => !ep.indexed).length;
  if (count === 0) return null;
  const verb = count === 1 ? 'epizoda ještě nebyla' : 'epizod ještě nebylo';
  return { count, text: `${count} ${verb} prohledáno. Doplní je` };
}

/** The count column at the right of an episode entry, with its tooltip. */
export function streamCountCell(ep: EpisodeFacts): { text: string; tooltip: string } {
  if (ep.streamCount > 0) return { text: String(ep.streamCount), tooltip: `${ep.streamCount} zdrojů` };
  if (ep.indexed) return { text: '—', tooltip: 'Hledali jsme, nic nenašli' };
  return { text: '?', tooltip: 'Zatím neprohledáno' };
}

/** "1×05" for season 1, episode 5. */
export function episodeCode(season: number, episode: number): string {
  return `${season}×${String(episode).padStart(2, '0')}`;
}
