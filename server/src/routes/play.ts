import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { userOf } from '../http/auth-hook.ts';
import { HttpError, notFound } from '../http/errors.ts';
import { body, idParam, params } from '../http/schemas.ts';
import { newToken, tokenHash } from '../auth/tokens.ts';

const UUID = '^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$';

export function playRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const { db } = ctx;

  app.post<{ Params: { streamId: string }; Body: { deviceUuid: string } }>('/api/play/:streamId', {
    config: { op: 'play', auth: 'required' },
    schema: { params: params({ streamId: idParam }), body: body({ deviceUuid: { type: 'string', pattern: UUID } }) },
  }, async (req) => {
    const { userId } = userOf(req);
    const stream = db.prepare('SELECT id, filename, audio_langs FROM streams WHERE id = ?').get(Number(req.params.streamId)) as
      { id: number; filename: string; audio_langs: string } | undefined;
    if (!stream) throw notFound('Zdroj');
    const user = db.prepare('SELECT vip, provider_expired FROM users WHERE id = ?').get(userId) as { vip: number; provider_expired: number };
    if (user.provider_expired) {
      throw new HttpError(403, 'provider_token_expired', 'Přihlášení k Webshare vypršelo. Přihlas se prosím znovu.');
    }
    if (!user.vip) throw new HttpError(403, 'vip_required', 'Přehrávání vyžaduje aktivní VIP na Webshare.');
    // The link works without the bearer token (players cannot send one); it holds its own short-lived grant.
    const grant = newToken();
    db.prepare('DELETE FROM play_grants WHERE expires_at < ?').run(Date.now());
    db.prepare('INSERT INTO play_grants (token_hash, stream_id, user_id, device_uuid, expires_at) VALUES (?, ?, ?, ?, ?)')
      .run(tokenHash(grant), stream.id, userId, req.body.deviceUuid.toLowerCase(), Date.now() + ctx.config.playGrantTtlSec * 1000);
    const safeName = stream.filename.replace(/[^A-Za-z0-9._-]/g, '_');
    return {
      url: `${ctx.baseUrl()}/media/${grant}/${encodeURIComponent(safeName)}`,
      filename: stream.filename,
      audioLangs: JSON.parse(stream.audio_langs) as string[],
    };
  });

  app.post<{ Params: { streamId: string }; Body: { ok: boolean } }>('/api/streams/:streamId/report', {
    config: { op: 'reportStream', auth: 'required' },
    schema: { params: params({ streamId: idParam }), body: body({ ok: { type: 'boolean' } }) },
  }, async (req, reply) => {
    userOf(req);
    const column = req.body.ok ? 'ok_count' : 'fail_count';
    const r = db.prepare(`UPDATE streams SET ${column} = ${column} + 1 WHERE id = ?`).run(Number(req.params.streamId));
    if (r.changes === 0) throw notFound('Zdroj');
    reply.code(204).send();
  });
}
