import type { FastifyInstance, FastifyReply } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { notFound } from '../http/errors.ts';

const TMDB_WIDTHS: Record<string, number> = { w342: 342, w500: 500, w780: 780 };
const HOST_WIDTHS: Record<string, number> = { small: 342, medium: 500, large: 780 };

const xml = (s: string) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

/** A picture drawn for one title: its name over a gradient in colours derived from its id. */
export function drawPicture(kind: 'poster' | 'backdrop', width: number, t: { id: number; title: string; year: number | null; type: string }): string {
  const height = Math.round(kind === 'poster' ? width * 1.5 : width * 0.5625);
  const hue = (t.id * 47) % 360;
  const font = Math.round(width / (kind === 'poster' ? 11 : 18));
  const words = t.title.split(' ');
  const lines: string[] = [];
  for (const w of words) {
    const last = lines.length - 1;
    if (last >= 0 && (lines[last] + ' ' + w).length <= 14) lines[last] += ' ' + w;
    else lines.push(w);
  }
  const top = kind === 'poster' ? height * 0.62 : height * 0.55;
  const text = lines.map((l, i) => `<text x="${width * 0.08}" y="${Math.round(top + i * font * 1.2)}" font-size="${font}" font-weight="700">${xml(l)}</text>`).join('');
  const sub = `${t.year ?? ''}${t.type === 'tv' ? ' · seriál' : ''}`;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">` +
    `<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="hsl(${hue},55%,38%)"/>` +
    `<stop offset="1" stop-color="hsl(${(hue + 60) % 360},60%,14%)"/></linearGradient></defs>` +
    `<rect width="100%" height="100%" fill="url(#g)"/>` +
    `<circle cx="${width * 0.78}" cy="${height * 0.22}" r="${Math.min(width, height) * 0.18}" fill="hsla(${(hue + 180) % 360},70%,70%,0.35)"/>` +
    `<g fill="#fff" font-family="DejaVu Sans, sans-serif">${text}` +
    `<text x="${width * 0.08}" y="${Math.round(top + lines.length * font * 1.2 + font * 0.4)}" font-size="${Math.round(font * 0.55)}" fill-opacity="0.8">${xml(sub)}</text></g></svg>`;
}

export function imageRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const send = (reply: FastifyReply, kind: 'poster' | 'backdrop', width: number, id: number) => {
    const t = ctx.db.prepare("SELECT id, title, year, type FROM titles WHERE id = ? AND image_form != 'none'").get(id) as
      { id: number; title: string; year: number | null; type: string } | undefined;
    if (!t) throw notFound('Obrázek');
    return reply.header('Content-Type', 'image/svg+xml; charset=utf-8').header('Cache-Control', 'public, max-age=86400')
      .send(drawPicture(kind, width, t));
  };

  app.get<{ Params: { width: string; file: string } }>('/t/p/:width/:file', { config: { op: 'image' } }, async (req, reply) => {
    const m = /^tavlo-([1-9][0-9]{0,9})-(poster|backdrop)\.svg$/.exec(req.params.file);
    const width = TMDB_WIDTHS[req.params.width];
    if (!m || !width) throw notFound('Obrázek');
    return send(reply, m[2] as 'poster' | 'backdrop', width, Number(m[1]));
  });

  app.get<{ Params: { kind: string; size: string; rest: string } }>('/:kind/:size/:rest', { config: { op: 'image' } }, async (req, reply) => {
    const m = /^([1-9][0-9]{0,9})\.svg$/.exec(req.params.rest);
    const width = HOST_WIDTHS[req.params.size];
    const kind = req.params.kind;
    if (!m || !width || (kind !== 'poster' && kind !== 'backdrop')) throw notFound('Obrázek');
    return send(reply, kind, width, Number(m[1]));
  });
}
