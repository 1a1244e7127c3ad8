import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { TokenService, Authenticated } from '../auth/tokens.ts';
import { HttpError } from './errors.ts';

declare module 'fastify' {
  interface FastifyRequest {
    auth: Authenticated | null;
  }
  interface FastifyContextConfig {
    op?: string;
    /** 'required': a valid token is needed; 'optional': anonymous is fine but a bad token is refused. */
    auth?: 'required' | 'optional' | 'none';
  }
}

export const unauthorized = () => new HttpError(401, 'unauthorized', 'Nejsi přihlášený. Přihlas se prosím.');

export function registerAuthHook(app: FastifyInstance, tokens: TokenService): void {
  app.decorateRequest('auth', null);
  app.addHook('preHandler', async (req) => {
    const mode = req.routeOptions.config?.auth ?? 'none';
    if (mode === 'none') return;
    const header = req.headers.authorization;
    if (header === undefined) {
      if (mode === 'required') throw unauthorized();
      return;
    }
    const m = /^Bearer ([A-Za-z0-9_-]{1,200})$/.exec(header);
    const result = m ? tokens.authenticate(m[1]) : null;
    if (result === 'expired') throw new HttpError(401, 'token_expired', 'Přihlášení vypršelo. Přihlas se prosím znovu.');
    if (result === null) throw new HttpError(401, 'invalid_token', 'Neplatné přihlášení. Přihlas se prosím znovu.');
    req.auth = result;
  });
}

export function userOf(req: FastifyRequest): Authenticated {
  if (!req.auth) throw unauthorized();
  return req.auth;
}
