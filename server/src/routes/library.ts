import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { cachedStatement } from '../db/open.ts';
import { userOf } from '../http/auth-hook.ts';
import { badRequest, notFound } from '../http/errors.ts';
import { body, idParam, params } from '../http/schemas.ts';
import { TITLE_COLUMNS, titleSummary, imageFields, type TitleRow } from '../records.ts';

/** Watched this share or more counts as seen to the end. */
export const FINISHED_PERCENT = 90;
const CONTINUE_LIMIT = 20;

export function libraryRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const { db } = ctx;
  const titleExists = (id: number) => {
    if (!cachedStatement(db, 'SELECT 1 FROM titles WHERE id = ?').get(id)) throw notFound('Titul');
  };

  app.get('/api/library/watchlist', { config: { op: 'watchlist', auth: 'required' } }, async (req) => {
    const { userId } = userOf(req);
    const rows = cachedStatement(db, `SELECT ${TITLE_COLUMNS} FROM watchlist w JOIN titles t ON t.id = w.title_id
      WHERE w.user_id = ? ORDER BY w.added_at DESC, w.rowid DESC`).all(userId) as TitleRow[];
    const base = ctx.baseUrl();
    return { items: rows.map((r) => titleSummary(r, base)) };
  });

  app.put<{ Params: { titleId: string } }>('/api/library/watchlist/:titleId', {
    config: { op: 'addToWatchlist', auth: 'required' },
    schema: { params: params({ titleId: idParam }) },
  }, async (req, reply) => {
    const { userId } = userOf(req);
    const titleId = Number(req.params.titleId);
    titleExists(titleId);
    cachedStatement(db, 'INSERT OR IGNORE INTO watchlist (user_id, title_id, added_at) VALUES (?, ?, ?)').run(userId, titleId, Date.now());
    reply.code(204).send();
  });

  app.delete<{ Params: { titleId: string } }>('/api/library/watchlist/:titleId', {
    config: { op: 'removeFromWatchlist', auth: 'required' },
    schema: { params: params({ titleId: idParam }) },
  }, async (req, reply) => {
    const { userId } = userOf(req);
    const titleId = Number(req.params.titleId);
    titleExists(titleId);
    cachedStatement(db, 'DELETE FROM watchlist WHERE user_id = ? AND title_id = ?').run(userId, titleId);
    reply.code(204).send();
  });

  app.post<{ Body: { titleId: number; episodeId: number | null; positionSec: number; durationSec: number } }>('/api/library/progress', {
    config: { op: 'saveProgress', auth: 'required' },
    schema: {
      body: body({
        titleId: { type: 'integer', minimum: 1 },
        episodeId: { type: ['integer', 'null'], minimum: 1 },
        positionSec: { type: 'number', minimum: 0, maximum: 1e7 },
        durationSec: { type: 'number', minimum: 0, maximum: 1e7 },
      }),
    },
  }, async (req, reply) => {
    const { userId } = userOf(req);
    const { titleId, episodeId, positionSec, durationSec } = req.body;
    titleExists(titleId);
    if (episodeId !== null && !cachedStatement(db, 'SELECT 1 FROM episodes WHERE id = ? AND title_id = ?').get(episodeId, titleId)) {
      throw notFound('Epizoda');
    }
    if (durationSec <= 0) throw badRequest('Tělo požadavku: pole „durationSec“ musí být větší než 0.');
    const percent = Math.min(100, Math.round((positionSec / durationSec) * 1000) / 10);
    const finished = percent >= FINISHED_PERCENT;
    cachedStatement(db, `INSERT INTO progress (user_id, title_id, episode_key, position_sec, duration_sec, percent, finished, updated_at)
      VALUES (?, ?, ?, ?, ?, ?, ?, ?)
      ON CONFLICT (user_id, title_id, episode_key) DO UPDATE SET position_sec = excluded.position_sec,
        duration_sec = excluded.duration_sec, percent = excluded.percent, finished = excluded.finished, updated_at = excluded.updated_at`)
      .run(userId, titleId, episodeId ?? 0, positionSec, durationSec, percent, finished ? 1 : 0, Date.now());
    reply.code(204).send();
  });

  app.get('/api/library/continue', { config: { op: 'continueWatching', auth: 'required' } }, async (req) => {
    const { userId } = userOf(req);
    // Per title its most recent progress; titles whose latest item was watched to the end drop out.
    const rows = cachedStatement(db, `
      SELECT t.id, t.type, t.title, t.year, t.image_form, p.percent FROM progress p JOIN titles t ON t.id = p.title_id
      WHERE p.user_id = ? AND p.finished = 0 AND p.updated_at = (
        SELECT MAX(updated_at) FROM progress q WHERE q.user_id = p.user_id AND q.title_id = p.title_id)
      GROUP BY t.id ORDER BY p.updated_at DESC LIMIT ?`).all(userId, CONTINUE_LIMIT) as
      { id: number; type: 'movie' | 'tv'; title: string; year: number | null; image_form: string; percent: number }[];
    const base = ctx.baseUrl();
    return {
      items: rows.map((r) => ({ id: r.id, type: r.type, title: r.title, year: r.year, ...imageFields(r, base), percent: r.percent })),
    };
  });

  app.get<{ Params: { titleId: string } }>('/api/library/progress/:titleId', {
    config: { op: 'titleProgress', auth: 'required' },
    schema: { params: params({ titleId: idParam }) },
  }, async (req) => {
    const { userId } = userOf(req);
    const titleId = Number(req.params.titleId);
    titleExists(titleId);
    const rows = cachedStatement(db, `SELECT episode_key, percent, finished, position_sec FROM progress
      WHERE user_id = ? AND title_id = ? ORDER BY episode_key`).all(userId, titleId) as
      { episode_key: number; percent: number; finished: number; position_sec: number }[];
    return {
      items: rows.map((r) => ({ episodeId: r.episode_key || null, percent: r.percent, finished: r.finished === 1, positionSec: r.position_sec })),
    };
  });
}
