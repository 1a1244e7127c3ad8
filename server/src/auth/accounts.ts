import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Db } from '../db/open.ts';
import { SERVER_ROOT } from '../config.ts';
import { hashPassword } from './passwords.ts';

interface DemoAccount { username: string; password: string; vip: boolean; vipDays: number | null; providerExpired: boolean }

/** The demo accounts live in demo/accounts.json (or the file named by DEMO_ACCOUNTS), not in the code. */
export function loadDemoAccounts(path = process.env.DEMO_ACCOUNTS || resolve(SERVER_ROOT, 'demo/accounts.json')): DemoAccount[] {
  return JSON.parse(readFileSync(path, 'utf8')) as DemoAccount[];
}

/** Creates the demo accounts that are missing; existing ones keep their password hash and sessions. */
export function ensureDemoAccounts(db: Db): void {
  const exists = db.prepare('SELECT 1 FROM users WHERE username = ?');
  const insert = db.prepare(`INSERT INTO users (username, password_hash, vip, vip_until, provider_expired, stale)
    VALUES (?, ?, ?, ?, ?, 0)`);
  for (const a of loadDemoAccounts()) {
    if (exists.get(a.username)) continue;
    const until = a.vip && a.vipDays ? new Date(Date.now() + a.vipDays * 86400_000).toISOString() : null;
    insert.run(a.username, hashPassword(a.password), a.vip ? 1 : 0, until, a.providerExpired ? 1 : 0);
  }
}
