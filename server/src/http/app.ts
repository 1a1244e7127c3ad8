import Fastify, { type FastifyError, type FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { HttpError, validationMessage } from './errors.ts';
import { registerCors } from './cors.ts';
import { registerFaultHook } from './faults.ts';
import { registerAuthHook } from './auth-hook.ts';
import { registerRequestLog } from './request-log.ts';
import { catalogRoutes } from '../routes/catalog.ts';
import { authRoutes } from '../routes/auth.ts';
import { libraryRoutes } from '../routes/library.ts';
import { playRoutes } from '../routes/play.ts';
import { mediaRoutes } from '../routes/media.ts';
import { imageRoutes } from '../routes/images.ts';
import { updateRoutes } from '../routes/update.ts';
import { devRoutes } from '../routes/dev.ts';

/** Fastify's own failures, in words the user can act on. */
const FRAMEWORK_ERRORS: Record<string, [number, string, string]> = {
  FST_ERR_CTP_INVALID_JSON_BODY: [400, 'invalid_json', 'Tělo požadavku není platný JSON.'],
  FST_ERR_CTP_EMPTY_JSON_BODY: [400, 'invalid_json', 'Tělo požadavku je prázdné, čekám JSON.'],
  FST_ERR_CTP_BODY_TOO_LARGE: [413, 'body_too_large', 'Tělo požadavku je příliš velké.'],
  FST_ERR_CTP_INVALID_MEDIA_TYPE: [415, 'unsupported_media_type', 'Tělo požadavku musí být JSON (Content-Type: application/json).'],
  FST_ERR_CTP_INVALID_CONTENT_LENGTH: [400, 'invalid_request', 'Délka těla požadavku nesouhlasí.'],
};

export function buildApp(ctx: ServiceContext): FastifyInstance {
  const app = Fastify({
    logger: false,
    bodyLimit: ctx.config.bodyLimit,
    // Wrong types are refused, never coerced; unknown fields are neither removed nor filled in.
    ajv: { customOptions: { coerceTypes: false, removeAdditional: false, useDefaults: false, allErrors: false } },
    forceCloseConnections: true,
  });

  app.setErrorHandler((err: FastifyError, _req, reply) => {
    if (err instanceof HttpError) {
      return reply.code(err.statusCode).send({ error: err.code, message: err.message });
    }
    if (err.validation) {
      return reply.code(400).send({ error: 'invalid_request', message: validationMessage(err.validation, err.validationContext ?? '') });
    }
    const known = err.code ? FRAMEWORK_ERRORS[err.code] : undefined;
    if (known) return reply.code(known[0]).send({ error: known[1], message: known[2] });
    if (err.statusCode && err.statusCode >= 400 && err.statusCode < 500) {
      return reply.code(err.statusCode).send({ error: 'invalid_request', message: 'Neplatný požadavek.' });
    }
    process.stderr.write(`internal error: ${err.stack ?? err.message}\n`);
    return reply.code(500).send({ error: 'internal', message: 'Na serveru se něco pokazilo. Zkus to prosím znovu.' });
  });
  app.setNotFoundHandler((_req, reply) => {
    reply.code(404).send({ error: 'not_found', message: 'Tahle adresa na serveru neexistuje.' });
  });

  registerCors(app);
  registerFaultHook(app, ctx.faults);
  registerAuthHook(app, ctx.tokens);
  if (ctx.config.log) registerRequestLog(app);

  catalogRoutes(app, ctx);
  authRoutes(app, ctx);
  libraryRoutes(app, ctx);
  playRoutes(app, ctx);
  mediaRoutes(app, ctx);
  imageRoutes(app, ctx);
  updateRoutes(app, ctx);
  devRoutes(app, ctx);
  return app;
}
