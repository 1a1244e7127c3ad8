import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { cachedStatement, type Db } from '../db/open.ts';

/** Opaque random token; only its SHA-256 is stored. */
export function newToken(): string {
  return randomBytes(32).toString('base64url');
}
export function tokenHash(token: string): string {
  return createHash('sha256').update(token).digest('hex');
}

export interface TokenPair { accessToken: string; refreshToken: string }
export interface Authenticated { userId: number; sessionId: string }

export class TokenService {
  constructor(
    private db: Db,
    private accessTtlSec: number,
    private refreshTtlSec: number,
  ) {}

  /** A new DeviceSession with its first token pair. */
  openSession(userId: number, deviceName: string | null): TokenPair & { sessionId: string } {
    const sessionId = randomUUID();
    const now = new Date().toISOString();
    return this.db.transaction(() => {
      cachedStatement(this.db, 'INSERT INTO device_sessions (id, user_id, device_name, created_at, last_seen_at) VALUES (?, ?, ?, ?, ?)')
        .run(sessionId, userId, deviceName, now, now);
      return { sessionId, ...this.issue(sessionId) };
    })();
  }

  private issue(sessionId: string): TokenPair {
    const accessToken = newToken();
    const refreshToken = newToken();
    const now = Date.now();
    cachedStatement(this.db, 'INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES (?, ?, ?)')
      .run(tokenHash(accessToken), sessionId, now + this.accessTtlSec * 1000);
    cachedStatement(this.db, 'INSERT INTO refresh_tokens (token_hash, session_id, expires_at) VALUES (?, ?, ?)')
      .run(tokenHash(refreshToken), sessionId, now + this.refreshTtlSec * 1000);
    return { accessToken, refreshToken };
  }

  /** The session behind an access token, 'expired' for a known but lapsed one, null otherwise. */
  authenticate(accessToken: string): Authenticated | 'expired' | null {
    const row = cachedStatement(this.db, `
      SELECT a.expires_at, s.id AS session_id, s.user_id FROM access_tokens a
      JOIN device_sessions s ON s.id = a.session_id
      WHERE a.token_hash = ? AND s.revoked_at IS NULL`).get(tokenHash(accessToken)) as
      { expires_at: number; session_id: string; user_id: number } | undefined;
    if (!row) return null;
    if (row.expires_at <= Date.now()) return 'expired';
    // Written at most once a minute per session, so reads do not each cost a write.
    const now = Date.now();
    cachedStatement(this.db, 'UPDATE device_sessions SET last_seen_at = ? WHERE id = ? AND (last_seen_at IS NULL OR last_seen_at < ?)')
      .run(new Date(now).toISOString(), row.session_id, new Date(now - 60_000).toISOString());
    return { userId: row.user_id, sessionId: row.session_id };
  }

  /**
   * Rotates a refresh token: the presented one is spent and a new pair is issued. A spent, expired,
   * unknown or revoked token gives null.
   */
  refresh(refreshToken: string): TokenPair | null {
    return this.db.transaction(() => {
      const hash = tokenHash(refreshToken);
      const row = cachedStatement(this.db, `
        SELECT r.session_id, r.expires_at, r.used_at FROM refresh_tokens r
        JOIN device_sessions s ON s.id = r.session_id
        WHERE r.token_hash = ? AND s.revoked_at IS NULL`).get(hash) as
        { session_id: string; expires_at: number; used_at: number | null } | undefined;
      if (!row || row.used_at !== null || row.expires_at <= Date.now()) return null;
      cachedStatement(this.db, 'UPDATE refresh_tokens SET used_at = ? WHERE token_hash = ?').run(Date.now(), hash);
      cachedStatement(this.db, 'UPDATE device_sessions SET last_seen_at = ? WHERE id = ?').run(new Date().toISOString(), row.session_id);
      return this.issue(row.session_id);
    })();
  }

  /** The session that a refresh token belongs to (spent or not), for logout. */
  sessionOfRefreshToken(refreshToken: string): string | null {
    const row = cachedStatement(this.db, 'SELECT session_id FROM refresh_tokens WHERE token_hash = ?').get(tokenHash(refreshToken)) as
      { session_id: string } | undefined;
    return row?.session_id ?? null;
  }

  revokeSession(sessionId: string): void {
    this.db.transaction(() => {
      cachedStatement(this.db, 'UPDATE device_sessions SET revoked_at = ? WHERE id = ? AND revoked_at IS NULL').run(new Date().toISOString(), sessionId);
      cachedStatement(this.db, 'DELETE FROM access_tokens WHERE session_id = ?').run(sessionId);
      cachedStatement(this.db, 'DELETE FROM refresh_tokens WHERE session_id = ?').run(sessionId);
    })();
  }
}
