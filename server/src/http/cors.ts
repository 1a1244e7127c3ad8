import type { FastifyInstance } from 'fastify';

/** The desktop host's page origin and UI pages served from loopback on any port. */
const ALLOWED = [/^tavlo:\/\/app$/, /^http:\/\/127\.0\.0\.1(:\d{1,5})?$/, /^http:\/\/localhost(:\d{1,5})?$/];

export function isAllowedOrigin(origin: string): boolean {
  return ALLOWED.some((re) => re.test(origin));
}

export function registerCors(app: FastifyInstance): void {
  app.addHook('onRequest', async (req, reply) => {
    const origin = req.headers.origin;
    if (typeof origin !== 'string') return;
    reply.header('Vary', 'Origin');
    if (!isAllowedOrigin(origin)) return;
    reply.header('Access-Control-Allow-Origin', origin).header('Access-Control-Expose-Headers', 'Content-Range, Accept-Ranges, Content-Length');
    if (req.method === 'OPTIONS' && req.headers['access-control-request-method']) {
      reply
        .header('Access-Control-Allow-Methods', 'GET, POST, PUT, DELETE, OPTIONS')
        .header('Access-Control-Allow-Headers', 'Content-Type, Authorization, Range')
        .header('Access-Control-Max-Age', '600')
        .code(204)
        .send();
    }
  });
}
