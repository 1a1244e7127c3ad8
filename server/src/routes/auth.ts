import type { FastifyInstance } from 'fastify';
import type { ServiceContext } from '../context.ts';
import { verifyPassword } from '../auth/passwords.ts';
import { DeviceCodes } from '../auth/device-codes.ts';
import { userOf } from '../http/auth-hook.ts';
import { HttpError, notFound } from '../http/errors.ts';
import { body, params } from '../http/schemas.ts';
import { userRecord, type UserRow } from '../records.ts';

const deviceName = { type: ['string', 'null'], maxLength: 200 } as const;
const refreshToken = { type: ['string', 'null'], maxLength: 500 } as const;

export function authRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const { db, tokens } = ctx;
  const codes = new DeviceCodes(db, ctx.config.deviceCodeTtlSec);
  const userRow = (id: number) =>
    db.prepare('SELECT id, username, vip, vip_until, stale FROM users WHERE id = ?').get(id) as UserRow;

  app.post<{ Body: { username: string; password: string; deviceName?: string | null } }>('/api/auth/login', {
    config: { op: 'login' },
    schema: { body: body({ username: { type: 'string', maxLength: 200 }, password: { type: 'string', maxLength: 500 }, deviceName }, ['username', 'password']) },
  }, async (req) => {
    const { username, password } = req.body;
    const row = db.prepare('SELECT id, password_hash FROM users WHERE username = ?').get(username.trim()) as
      { id: number; password_hash: string } | undefined;
    if (!row || !verifyPassword(password, row.password_hash)) {
      throw new HttpError(401, 'invalid_credentials', 'Špatné jméno nebo heslo.');
    }
    const name = req.body.deviceName?.trim() || null;
    const pair = tokens.openSession(row.id, name);
    return { accessToken: pair.accessToken, refreshToken: pair.refreshToken, user: userRecord(userRow(row.id)) };
  });

  app.post<{ Body: { refreshToken: string } }>('/api/auth/refresh', {
    config: { op: 'refresh' },
    schema: { body: body({ refreshToken: { type: 'string', maxLength: 500 } }) },
  }, async (req) => {
    const pair = tokens.refresh(req.body.refreshToken);
    if (!pair) throw new HttpError(401, 'invalid_refresh_token', 'Přihlášení vypršelo. Přihlas se prosím znovu.');
    return pair;
  });

  app.post<{ Body: { refreshToken: string | null } }>('/api/auth/logout', {
    config: { op: 'logout' },
    schema: { body: body({ refreshToken }) },
  }, async (req, reply) => {
    // Logging out twice, or with a token already gone, is still a success: the session is over either way.
    const sessionId = req.body.refreshToken ? tokens.sessionOfRefreshToken(req.body.refreshToken) : null;
    if (sessionId) tokens.revokeSession(sessionId);
    reply.code(204).send();
  });

  app.get('/api/auth/me', { config: { op: 'me', auth: 'required' } }, async (req) => {
    const { userId } = userOf(req);
    const devices = db.prepare(`SELECT id, device_name, last_seen_at FROM device_sessions
      WHERE user_id = ? AND revoked_at IS NULL ORDER BY last_seen_at DESC, created_at DESC`).all(userId) as
      { id: string; device_name: string | null; last_seen_at: string | null }[];
    return {
      ...userRecord(userRow(userId)),
      devices: devices.map((d) => ({ id: d.id, deviceName: d.device_name, lastSeenAt: d.last_seen_at, current: d.id === req.auth?.sessionId })),
    };
  });

  app.delete<{ Params: { sessionId: string } }>('/api/auth/sessions/:sessionId', {
    config: { op: 'revokeDevice', auth: 'required' },
    schema: { params: params({ sessionId: { type: 'string', maxLength: 100 } }) },
  }, async (req, reply) => {
    const { userId } = userOf(req);
    const own = db.prepare('SELECT 1 FROM device_sessions WHERE id = ? AND user_id = ? AND revoked_at IS NULL').get(req.params.sessionId, userId);
    if (!own) throw notFound('Zařízení');
    tokens.revokeSession(req.params.sessionId);
    reply.code(204).send();
  });

  app.post<{ Body: { userCode: string } }>('/api/auth/device/approve', {
    config: { op: 'approveDevice', auth: 'required' },
    schema: { body: body({ userCode: { type: 'string', maxLength: 20 } }) },
  }, async (req, reply) => {
    const { userId } = userOf(req);
    if (!req.body.userCode.trim()) throw new HttpError(400, 'invalid_code', 'Zadej kód, který ukazuje zařízení.');
    if (codes.approve(req.body.userCode, userId) !== 'ok') {
      throw new HttpError(404, 'invalid_code', 'Tenhle kód neznám, nebo už vypršel. Zkontroluj ho na zařízení.');
    }
    reply.code(204).send();
  });

  // The television's side: ask for a code, then poll until the user approves it.
  app.post<{ Body: { deviceName?: string | null } | undefined }>('/api/auth/device/code', {
    config: { op: 'deviceCode' },
    schema: { body: body({ deviceName }, []) },
    // A television may ask without any body at all.
    preValidation: async (req) => {
      if (req.body === undefined) req.body = {};
    },
  }, async (req) => codes.start(req.body?.deviceName?.trim() || null));

  app.post<{ Body: { deviceCode: string } }>('/api/auth/device/token', {
    config: { op: 'deviceToken' },
    schema: { body: body({ deviceCode: { type: 'string', maxLength: 200 } }) },
  }, async (req) => {
    const r = codes.poll(req.body.deviceCode);
    if (r.state === 'pending') throw new HttpError(400, 'authorization_pending', 'Čekám, až kód potvrdíš v aplikaci.');
    if (r.state === 'expired') throw new HttpError(400, 'expired_token', 'Kód vypršel. Nech si zobrazit nový.');
    if (r.state !== 'approved') throw new HttpError(400, 'invalid_grant', 'Neznámý nebo už použitý kód zařízení.');
    const pair = tokens.openSession(r.userId, r.deviceName);
    return { accessToken: pair.accessToken, refreshToken: pair.refreshToken, user: userRecord(userRow(r.userId)) };
  });
}
