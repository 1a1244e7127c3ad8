import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { cachedStatement } from '../db/open.ts';
import { TITLE_COLUMNS, titleSummary, episodeRecord, streamRecord, type TitleRow, type EpisodeRow, type StreamRow } from '../records.ts';
import { idParam, positiveInt, decimal, params, query } from '../http/schemas.ts';
import { notFound, badRequest } from '../http/errors.ts';
import { fold, escapeLike } from '../text.ts';

const SORTS: Record<string, string> = {
  popular: 't.popularity DESC, t.id',
  rating: 't.rating IS NULL, t.rating DESC, t.popularity DESC, t.id',
  newest: 't.year IS NULL, t.year DESC, t.popularity DESC, t.id',
  title: 't.title_rank',
};

interface BrowseQuery { type?: string; sort?: string; genre?: string; available?: string; anime?: string; minRating?: string; limit?: string; page?: string }

export function catalogRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const { db } = ctx;

  app.get('/health', { config: { op: 'health' } }, async () => ({ ok: true }));

  app.get<{ Querystring: BrowseQuery }>('/api/browse', {
    config: { op: 'browse', auth: 'optional' },
    schema: {
      querystring: query({
        type: { type: 'string', enum: ['movie', 'tv'] },
        sort: { type: 'string', enum: Object.keys(SORTS) },
        genre: { type: 'string', maxLength: 100 },
        available: { type: 'string', enum: ['true', 'false'] },
        anime: { type: 'string', enum: ['only', 'exclude'] },
        minRating: decimal,
        limit: positiveInt,
        page: positiveInt,
      }),
    },
  }, async (req) => {
    const q = req.query;
    const where: string[] = [];
    const args: unknown[] = [];
    if (q.type) { where.push('t.type = ?'); args.push(q.type); }
    if (q.genre) { where.push('EXISTS (SELECT 1 FROM title_genres g WHERE g.title_id = t.id AND g.genre = ?)'); args.push(q.genre); }
    if (q.available === 'true') where.push('t.stream_count > 0');
    if (q.anime === 'only') where.push('t.anime = 1');
    if (q.anime === 'exclude') where.push('t.anime = 0');
    if (q.minRating !== undefined) {
      const min = Number(q.minRating);
      if (min > 10) throw badRequest('Parametr: pole „minRating“ musí být mezi 0 a 10.');
      where.push('t.rating >= ?'); args.push(min);
    }
    const limit = Number(q.limit ?? 20);
    const page = Number(q.page ?? 1);
    if (limit > 100) throw badRequest('Parametr: pole „limit“ smí být nejvýš 100.');
    const clause = where.length ? `WHERE ${where.join(' AND ')}` : '';
    const total = (cachedStatement(db, `SELECT COUNT(*) AS n FROM titles t ${clause}`).get(...args) as { n: number }).n;
    const rows = cachedStatement(db, `SELECT ${TITLE_COLUMNS} FROM titles t ${clause} ORDER BY ${SORTS[q.sort ?? 'popular']} LIMIT ? OFFSET ?`)
      .all(...args, limit, (page - 1) * limit) as TitleRow[];
    const base = ctx.baseUrl();
    return { items: rows.map((r) => titleSummary(r, base)), total, hasMore: page * limit < total };
  });

  app.get<{ Querystring: { q: string; limit?: string; anime?: string } }>('/api/search', {
    config: { op: 'search', auth: 'optional' },
    schema: {
      querystring: query({
        q: { type: 'string', maxLength: 200 },
        limit: positiveInt,
        anime: { type: 'string', enum: ['include', 'exclude'] },
      }, ['q']),
    },
  }, async (req) => {
    const terms = fold(req.query.q).split(/\s+/).filter(Boolean);
    const limit = Number(req.query.limit ?? 20);
    if (limit > 100) throw badRequest('Parametr: pole „limit“ smí být nejvýš 100.');
    if (!terms.length) return { items: [] };
    const where = terms.map(() => `t.search_text LIKE ? ESCAPE '\\'`);
    const args: unknown[] = terms.map((t) => `%${escapeLike(t)}%`);
    if (req.query.anime === 'exclude') where.push('t.anime = 0');
    // Titles that begin with the text come first, then by popularity.
    const rows = cachedStatement(db, `SELECT ${TITLE_COLUMNS} FROM titles t WHERE ${where.join(' AND ')}
      ORDER BY (t.search_text LIKE ? ESCAPE '\\') DESC, t.popularity DESC, t.id LIMIT ?`)
      .all(...args, `${escapeLike(terms.join(' '))}%`, limit) as TitleRow[];
    const base = ctx.baseUrl();
    return { items: rows.map((r) => titleSummary(r, base)) };
  });

  const titleRow = (id: string) => {
    const row = cachedStatement(db, `SELECT ${TITLE_COLUMNS} FROM titles t WHERE t.id = ?`).get(Number(id)) as TitleRow | undefined;
    if (!row) throw notFound('Titul');
    return row;
  };

  app.get<{ Params: { titleId: string } }>('/api/title/:titleId', {
    config: { op: 'title', auth: 'optional' },
    schema: { params: params({ titleId: idParam }) },
  }, async (req) => {
    const row = titleRow(req.params.titleId);
    const seasons = cachedStatement(db, 'SELECT DISTINCT season FROM episodes WHERE title_id = ? ORDER BY season').all(row.id) as { season: number }[];
    let inWatchlist = false;
    let progress: { positionSec: number; finished: boolean } | null = null;
    if (req.auth) {
      const userId = req.auth.userId;
      inWatchlist = !!cachedStatement(db, 'SELECT 1 FROM watchlist WHERE user_id = ? AND title_id = ?').get(userId, row.id);
      const p = cachedStatement(db, 'SELECT position_sec, finished FROM progress WHERE user_id = ? AND title_id = ? AND episode_key = 0')
        .get(userId, row.id) as { position_sec: number; finished: number } | undefined;
      if (p) progress = { positionSec: p.position_sec, finished: p.finished === 1 };
    }
    return {
      ...titleSummary(row, ctx.baseUrl()),
      seasonCount: row.type === 'tv' ? seasons.length : null,
      seasons: seasons.map((s) => ({ season: s.season })),
      tagline: row.tagline,
      overview: row.overview,
      inWatchlist,
      progress,
    };
  });

  app.get<{ Params: { titleId: string; seasonNumber: string } }>('/api/title/:titleId/season/:seasonNumber', {
    config: { op: 'season', auth: 'optional' },
    schema: { params: params({ titleId: idParam, seasonNumber: { type: 'string', pattern: '^[0-9]{1,4}$' } }) },
  }, async (req) => {
    const row = titleRow(req.params.titleId);
    const episodes = cachedStatement(db, `
      SELECT e.id, e.episode, e.name, e.indexed, (SELECT COUNT(*) FROM streams s WHERE s.episode_id = e.id) AS stream_count
      FROM episodes e WHERE e.title_id = ? AND e.season = ? ORDER BY e.episode`).all(row.id, Number(req.params.seasonNumber)) as EpisodeRow[];
    if (!episodes.length) throw notFound('Řada');
    return { episodes: episodes.map(episodeRecord) };
  });

  app.get<{ Params: { titleId: string }; Querystring: { episodeId?: string } }>('/api/title/:titleId/streams', {
    config: { op: 'streams', auth: 'optional' },
    schema: { params: params({ titleId: idParam }), querystring: query({ episodeId: idParam }) },
  }, async (req) => {
    const row = titleRow(req.params.titleId);
    let rows: StreamRow[];
    if (req.query.episodeId !== undefined) {
      const ep = cachedStatement(db, 'SELECT id FROM episodes WHERE id = ? AND title_id = ?').get(Number(req.query.episodeId), row.id);
      if (!ep) throw notFound('Epizoda');
      rows = cachedStatement(db, 'SELECT * FROM streams WHERE episode_id = ? ORDER BY position, id').all(Number(req.query.episodeId)) as StreamRow[];
    } else {
      if (row.type === 'tv') throw badRequest('U seriálu vyber epizodu (parametr „episodeId“).');
      rows = cachedStatement(db, 'SELECT * FROM streams WHERE title_id = ? AND episode_id IS NULL ORDER BY position, id').all(row.id) as StreamRow[];
    }
    return { streams: rows.map(streamRecord) };
  });

  app.get('/api/genres', { config: { op: 'genres', auth: 'optional' } }, async () => {
    const rows = cachedStatement(db, 'SELECT genre FROM genres ORDER BY position').all() as { genre: string }[];
    return { genres: rows.map((r) => ({ genre: r.genre })) };
  });
}
