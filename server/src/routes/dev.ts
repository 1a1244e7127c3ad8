import type { FastifyInstance } from 'fastify';
import { isLoopbackAddress } from '../http/loopback.ts';
import type { ServiceContext } from '../context.ts';
import { checkFault, type Fault } from '../http/faults.ts';
import { HttpError, badRequest } from '../http/errors.ts';


const faultSchema = {
  type: 'object',
  additionalProperties: {
    type: 'object',
    properties: {
      slowMs: { type: 'integer' },
      failStatus: { type: 'integer' },
      drop: { type: 'boolean' },
      times: { type: 'integer' },
    },
    additionalProperties: false,
  },
};

/** Switches for end-to-end tests; answered only to callers on this machine. */
export function devRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  app.addHook('onRequest', async (req) => {
    if (req.url.startsWith('/dev/') && !isLoopbackAddress(req.socket.remoteAddress)) throw new HttpError(403, 'forbidden', 'Jen z tohoto počítače.');
  });

  app.get('/dev/faults', { config: { op: 'dev.faults' } }, async () => ({ faults: ctx.faults.list() }));

  app.put<{ Body: Record<string, Fault> }>('/dev/faults', { config: { op: 'dev.faults' }, schema: { body: faultSchema } }, async (req) => {
    const table: Record<string, Fault> = {};
    for (const [op, f] of Object.entries(req.body)) {
      try {
        table[op] = checkFault({ ...f }, op);
      } catch (e) {
        throw badRequest(`Neplatný přepínač: ${(e as Error).message}`);
      }
    }
    ctx.faults.replace(table);
    return { faults: ctx.faults.list() };
  });

  // Account state for end-to-end tests: VIP, its end, a stale state, a lapsed file-host sign-in.
  app.patch<{ Params: { username: string }; Body: { vip?: boolean; vipUntil?: string | null; stale?: boolean; providerExpired?: boolean } }>('/dev/users/:username', {
    config: { op: 'dev.users' },
    schema: {
      params: { type: 'object', properties: { username: { type: 'string', maxLength: 200 } } },
      body: {
        type: 'object',
        properties: {
          vip: { type: 'boolean' },
          vipUntil: { type: ['string', 'null'], format: 'date-time' },
          stale: { type: 'boolean' },
          providerExpired: { type: 'boolean' },
        },
        additionalProperties: false,
      },
    },
  }, async (req) => {
    const { db } = ctx;
    const user = db.prepare('SELECT id FROM users WHERE username = ?').get(req.params.username) as { id: number } | undefined;
    if (!user) throw new HttpError(404, 'not_found', 'Účet neexistuje.');
    const b = req.body;
    db.prepare(`UPDATE users SET vip = COALESCE(?, vip), vip_until = CASE WHEN ? THEN ? ELSE vip_until END,
      stale = COALESCE(?, stale), provider_expired = COALESCE(?, provider_expired) WHERE id = ?`)
      .run(b.vip === undefined ? null : b.vip ? 1 : 0, 'vipUntil' in b ? 1 : 0, b.vipUntil ?? null,
        b.stale === undefined ? null : b.stale ? 1 : 0, b.providerExpired === undefined ? null : b.providerExpired ? 1 : 0, user.id);
    const row = db.prepare('SELECT username, vip, vip_until, stale, provider_expired FROM users WHERE id = ?').get(user.id) as
      { username: string; vip: number; vip_until: string | null; stale: number; provider_expired: number };
    return { username: row.username, vip: row.vip === 1, vipUntil: row.vip_until, stale: row.stale === 1, providerExpired: row.provider_expired === 1 };
  });

  app.delete('/dev/faults', { config: { op: 'dev.faults' } }, async (_req, reply) => {
    ctx.faults.replace({});
    reply.code(204).send();
  });
}
