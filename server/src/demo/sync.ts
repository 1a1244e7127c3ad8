import type { Db } from '../db/open.ts';
import { fold } from '../text.ts';
import { generateCatalogue } from './catalogue.ts';
import { loadWords } from './words.ts';
import type { DemoStream } from './model.ts';

/**
 * Fills the catalogue from the demo data in the repository. Titles, seasons and episodes are
 * updated in place; search state and stream counters already in the database are kept.
 */
export function syncAll(db: Db): { titles: number; episodes: number; streams: number } {
  const catalogue = generateCatalogue();
  const genres = loadWords().genres;
  const upsertTitle = db.prepare(`
    INSERT INTO titles (id, type, imdb_id, title, original_title, year, rating, genres, runtime, anime, popularity, tagline, overview, image_form)
    VALUES (@id, @type, @imdbId, @title, @originalTitle, @year, @rating, @genres, @runtime, @anime, @popularity, @tagline, @overview, @imageForm)
    ON CONFLICT (id) DO UPDATE SET type = excluded.type, imdb_id = excluded.imdb_id, title = excluded.title,
      original_title = excluded.original_title, year = excluded.year, rating = excluded.rating, genres = excluded.genres,
      runtime = excluded.runtime, anime = excluded.anime, popularity = excluded.popularity, tagline = excluded.tagline,
      overview = excluded.overview, image_form = excluded.image_form`);
  const clearGenres = db.prepare('DELETE FROM title_genres WHERE title_id = ?');
  const addGenre = db.prepare('INSERT OR IGNORE INTO title_genres (title_id, genre) VALUES (?, ?)');
  const upsertGenre = db.prepare('INSERT INTO genres (genre, position) VALUES (?, ?) ON CONFLICT (genre) DO UPDATE SET position = excluded.position');
  const upsertEpisode = db.prepare(`
    INSERT INTO episodes (id, title_id, season, episode, name, indexed) VALUES (?, ?, ?, ?, ?, ?)
    ON CONFLICT (id) DO UPDATE SET name = excluded.name, indexed = MAX(episodes.indexed, excluded.indexed)`);
  let streams = 0;
  let episodes = 0;

  db.transaction(() => {
    genres.forEach((g, i) => upsertGenre.run(g, i));
    for (const t of catalogue) {
      upsertTitle.run({ ...t, genres: JSON.stringify(t.genres), anime: t.anime ? 1 : 0 });
      clearGenres.run(t.id);
      for (const g of t.genres) addGenre.run(t.id, g);
      t.streams.forEach((s, i) => { insertStream(db, t.id, null, i, s); streams++; });
      for (const season of t.seasons) {
        for (const ep of season.episodes) {
          upsertEpisode.run(ep.id, t.id, season.season, ep.episode, ep.name, ep.indexed ? 1 : 0);
          episodes++;
          ep.streams.forEach((s, i) => { insertStream(db, t.id, ep.id, i, s); streams++; });
        }
      }
    }
    refreshDerived(db);
  })();
  return { titles: catalogue.length, episodes, streams };
}

/** Adds a stream unless it is already there (its counters are the service's own by then). */
// One prepared insert per database.
const insertStatements = new WeakMap<Db, import('better-sqlite3').Statement<unknown[]>>();

export function insertStream(db: Db, titleId: number, episodeId: number | null, position: number, s: DemoStream): void {
  let insert = insertStatements.get(db);
  if (!insert) {
    insert = db.prepare(`
    INSERT OR IGNORE INTO streams (id, title_id, episode_id, position, filename, size, height, hdr, video_codec,
      audio_langs, sub_langs, lang_explicit, dual_audio, fail_count, ok_count)
    VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`);
    insertStatements.set(db, insert);
  }
  insert.run(
    s.id, titleId, episodeId, position, s.filename, s.size, s.height, s.hdr, s.videoCodec,
    JSON.stringify(s.audioLangs), JSON.stringify(s.subLangs), s.langExplicit ? 1 : 0, s.dualAudio ? 1 : 0, s.failCount, s.okCount);
}

/** Recomputes what is derived from the catalogue: stream counts, search text and the Czech alphabetical order. */
export function refreshDerived(db: Db): void {
  db.exec(`UPDATE titles SET stream_count = (SELECT COUNT(*) FROM streams WHERE streams.title_id = titles.id)`);
  const rows = db.prepare('SELECT id, title, original_title FROM titles').all() as { id: number; title: string; original_title: string | null }[];
  const collator = new Intl.Collator('cs', { sensitivity: 'base', numeric: true });
  rows.sort((a, b) => collator.compare(a.title, b.title) || a.id - b.id);
  const update = db.prepare('UPDATE titles SET search_text = ?, title_rank = ? WHERE id = ?');
  rows.forEach((r, rank) => update.run(fold(`${r.title}\n${r.original_title ?? ''}`), rank, r.id));
}
