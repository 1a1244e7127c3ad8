import type { FastifyInstance, FastifyRequest } from 'fastify';
import { resolve } from 'node:path';
import type { ServiceContext } from '../context.ts';
import { HttpError } from '../http/errors.ts';
import { tokenHash } from '../auth/tokens.ts';
import { sendFileWithRanges } from '../http/range.ts';

export const MEDIA_FILES = { mkv: 'sample.mkv', webm: 'sample.webm' } as const;
const TYPES = { mkv: 'video/x-matroska', webm: 'video/webm' } as const;

/**
 * The desktop player (mpv, or anything built on FFmpeg's libraries) gets the Matroska sample with two
 * audio tracks and subtitles; every other client is a browser's video element and gets the WebM.
 * `?format=mkv|webm` overrides the guess.
 */
export function mediaFormat(req: FastifyRequest<{ Querystring: { format?: string } }>): 'mkv' | 'webm' {
  const f = req.query.format;
  if (f === 'mkv' || f === 'webm') return f;
  const ua = req.headers['user-agent'] ?? '';
  return /\b(mpv|libmpv|Lavf|ffmpeg|VLC|GStreamer)\b/i.test(ua) ? 'mkv' : 'webm';
}

export function mediaRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const handler = async (req: FastifyRequest<{ Params: { grant: string; name: string }; Querystring: { format?: string } }>, reply: import('fastify').FastifyReply) => {
    const row = ctx.db.prepare('SELECT expires_at FROM play_grants WHERE token_hash = ?').get(tokenHash(req.params.grant)) as
      { expires_at: number } | undefined;
    if (!row || row.expires_at <= Date.now()) throw new HttpError(403, 'grant_expired', 'Odkaz na video vypršel. Spusť přehrávání znovu.');
    const format = mediaFormat(req);
    return sendFileWithRanges(req, reply, resolve(ctx.config.mediaDir, MEDIA_FILES[format]), TYPES[format]);
  };
  const schema = {
    params: { type: 'object', properties: { grant: { type: 'string', pattern: '^[A-Za-z0-9_-]{10,100}$' }, name: { type: 'string', maxLength: 300 } } },
    querystring: { type: 'object', properties: { format: { type: 'string', enum: ['mkv', 'webm'] } } },
  };
  // fastify answers HEAD through this route too (req.method is then "HEAD").
  app.get('/media/:grant/:name', { config: { op: 'media' }, schema }, handler);
}
