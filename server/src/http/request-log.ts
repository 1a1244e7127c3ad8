import type { FastifyInstance } from 'fastify';

/**
 * One line per answered request. Only the route pattern is written, never the raw address, headers
 * or bodies: media addresses carry play grants, and requests carry tokens and passwords.
 */
export function registerRequestLog(app: FastifyInstance): void {
  app.addHook('onResponse', async (req, reply) => {
    const route = req.routeOptions.url ?? '(unknown)';
    process.stdout.write(`${new Date().toISOString()} ${req.method} ${route} ${reply.statusCode} ${reply.elapsedTime.toFixed(1)}ms\n`);
  });
}
