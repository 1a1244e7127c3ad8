import type { Db } from '../db/open.ts';
import { completionStreams } from './catalogue.ts';
import { insertStream, refreshDerived } from './sync.ts';

interface Pending { id: number; title_id: number; season: number; episode: number; original_title: string | null; title: string; year: number }

/**
 * Searches every episode that has not been searched yet, with `workers` searches running side by side,
 * and stores what each search found (possibly nothing: the episode then counts as searched without result).
 */
export async function completeEpisodes(db: Db, workers: number): Promise<{ searched: number; found: number }> {
  const pending = db.prepare(`
    SELECT e.id, e.title_id, e.season, e.episode, t.original_title, t.title, t.year
    FROM episodes e JOIN titles t ON t.id = e.title_id WHERE e.indexed = 0 ORDER BY e.id`).all() as Pending[];
  const markIndexed = db.prepare('UPDATE episodes SET indexed = 1 WHERE id = ?');
  let found = 0;
  let next = 0;
  const worker = async () => {
    while (next < pending.length) {
      const ep = pending[next++];
      // A search is an asynchronous lookup at the file host; here it answers from the seeded generator.
      await new Promise((r) => setImmediate(r));
      const streams = completionStreams(ep.id, ep.season, ep.episode, ep.original_title ?? ep.title, ep.year);
      db.transaction(() => {
        streams.forEach((s, i) => insertStream(db, ep.title_id, ep.id, i, s));
        markIndexed.run(ep.id);
      })();
      found += streams.length;
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, workers) }, worker));
  refreshDerived(db);
  return { searched: pending.length, found };
}
