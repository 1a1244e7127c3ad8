import { randomInt } from 'node:crypto';
import type { Db } from '../db/open.ts';
import { newToken, tokenHash } from './tokens.ts';

/** Letters and digits that cannot be mistaken for one another when read off a television. */
const ALPHABET = 'ABCDEFGHJKLMNPQRSTUVWXYZ23456789';

function userCode(): string {
  const part = () => Array.from({ length: 3 }, () => ALPHABET[randomInt(ALPHABET.length)]).join('');
  return `${part()}-${part()}`;
}

/** "abc123", " ABC-123 " and "ABC-123" name the same code. */
export function normaliseUserCode(text: string): string {
  const bare = text.trim().toUpperCase().replace(/[\s-]/g, '');
  return bare.length === 6 ? `${bare.slice(0, 3)}-${bare.slice(3)}` : bare;
}

export class DeviceCodes {
  constructor(private db: Db, private ttlSec: number) {}

  /** A television asks for a code: it shows `userCode` and polls with the secret `deviceCode`. */
  start(deviceName: string | null) {
    const deviceCode = newToken();
    const expiresAt = Date.now() + this.ttlSec * 1000;
    this.db.prepare('DELETE FROM device_codes WHERE expires_at < ?').run(Date.now());
    for (;;) {
      const code = userCode();
      const r = this.db.prepare('INSERT OR IGNORE INTO device_codes (device_code_hash, user_code, device_name, expires_at) VALUES (?, ?, ?, ?)')
        .run(tokenHash(deviceCode), code, deviceName, expiresAt);
      if (r.changes === 1) return { deviceCode, userCode: code, expiresIn: this.ttlSec, interval: 2 };
    }
  }

  /** The signed-in user confirms the code shown on the television. */
  approve(code: string, userId: number): 'ok' | 'unknown' {
    const r = this.db.prepare(`UPDATE device_codes SET approved_user_id = ?
      WHERE user_code = ? AND expires_at > ? AND approved_user_id IS NULL AND consumed = 0`)
      .run(userId, normaliseUserCode(code), Date.now());
    return r.changes === 1 ? 'ok' : 'unknown';
  }

  /** The television polls; once approved it gets its session exactly once. */
  poll(deviceCode: string): { state: 'pending' | 'expired' | 'unknown' } | { state: 'approved'; userId: number; deviceName: string | null } {
    return this.db.transaction(() => {
      const row = this.db.prepare('SELECT * FROM device_codes WHERE device_code_hash = ?').get(tokenHash(deviceCode)) as
        { device_code_hash: string; approved_user_id: number | null; expires_at: number; consumed: number; device_name: string | null } | undefined;
      if (!row || row.consumed) return { state: 'unknown' as const };
      if (row.approved_user_id !== null) {
        this.db.prepare('UPDATE device_codes SET consumed = 1 WHERE device_code_hash = ?').run(row.device_code_hash);
        return { state: 'approved' as const, userId: row.approved_user_id, deviceName: row.device_name };
      }
      if (row.expires_at <= Date.now()) return { state: 'expired' as const };
      return { state: 'pending' as const };
    })();
  }
}
