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

  app.delete('/dev/faults', { config: { op: 'dev.faults' } }, async (_req, reply) => {
    ctx.faults.replace({});
    reply.code(204).send();
  });
}
