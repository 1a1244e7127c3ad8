import { createReadStream, statSync } from 'node:fs';
import type { FastifyReply, FastifyRequest } from 'fastify';
import { HttpError } from './errors.ts';

/** "bytes=a-b", "bytes=a-" or "bytes=-n" of a file of `size` bytes; null for no (or an ignored) range. */
export function parseRange(header: string | undefined, size: number): { start: number; end: number } | null | 'unsatisfiable' {
  if (!header) return null;
  const m = /^bytes=(\d*)-(\d*)$/.exec(header.trim());
  // Multiple ranges or other units: answer the whole file, which a client must accept.
  if (!m || (m[1] === '' && m[2] === '')) return null;
  let start: number;
  let end: number;
  if (m[1] === '') {
    const suffix = Number(m[2]);
    if (suffix === 0) return 'unsatisfiable';
    start = Math.max(0, size - suffix);
    end = size - 1;
  } else {
    start = Number(m[1]);
    end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
    if (m[2] !== '' && Number(m[2]) < start) return null;
  }
  if (start >= size) return 'unsatisfiable';
  return { start, end };
}

/** Sends a file with range support, as media players expect when they seek. */
export function sendFileWithRanges(req: FastifyRequest, reply: FastifyReply, path: string, contentType: string) {
  let size: number;
  try {
    size = statSync(path).size;
  } catch {
    throw new HttpError(503, 'media_missing', 'Ukázkové video chybí. Spusť npm run prepare-data ve složce server/.');
  }
  reply.header('Accept-Ranges', 'bytes').header('Content-Type', contentType);
  const range = parseRange(req.headers.range, size);
  if (range === 'unsatisfiable') {
    return reply.code(416).header('Content-Range', `bytes */${size}`).send();
  }
  const { start, end } = range ?? { start: 0, end: size - 1 };
  if (range) reply.code(206).header('Content-Range', `bytes ${start}-${end}/${size}`);
  reply.header('Content-Length', String(end - start + 1));
  // For HEAD fastify drops the body but keeps these headers.
  return reply.send(createReadStream(path, { start, end }));
}
