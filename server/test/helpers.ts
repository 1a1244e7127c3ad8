import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const SERVER_DIR = fileURLToPath(new URL('..', import.meta.url));

export interface RunningService {
  base: string;
  dir: string;
  /** Everything the process wrote so far (stdout and stderr). */
  output: () => string;
  stop: () => Promise<void>;
  api: <T = any>(path: string, init?: ApiInit) => Promise<ApiAnswer<T>>;
}
export interface ApiInit { method?: string; body?: unknown; rawBody?: string; token?: string; headers?: Record<string, string> }
export interface ApiAnswer<T> { status: number; body: T; headers: Headers }

/**
 * Starts the real service (`node --import tsx src/main.ts`) on an ephemeral loopback port with a fresh
 * temporary database and the demo catalogue.
 */
export async function startService(env: Record<string, string> = {}): Promise<RunningService> {
  const dir = mkdtempSync(join(tmpdir(), 'tavlo-service-'));
  const child: ChildProcess = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: SERVER_DIR,
    env: { ...process.env, PORT: '0', HOST: '127.0.0.1', DB_PATH: join(dir, 'db.sqlite'), SEED_DEMO: '1', MEDIA_DIR: join(dir, 'media'), FAULTS: '', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let out = '';
  child.stdout!.on('data', (d) => (out += d));
  child.stderr!.on('data', (d) => (out += d));
  const base = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`service did not start:\n${out}`)), 30_000);
    const check = () => {
      const m = /TAVLO service listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(out);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    };
    child.stdout!.on('data', check);
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`service exited with ${code}:\n${out}`)); });
  });
  const exited = new Promise<void>((r) => child.once('exit', () => r()));
  return {
    base,
    dir,
    output: () => out,
    stop: async () => {
      child.kill('SIGTERM');
      await exited;
      rmSync(dir, { recursive: true, force: true });
    },
    api: (path, init) => api(base, path, init),
  };
}

export async function api<T = any>(base: string, path: string, init: ApiInit = {}): Promise<ApiAnswer<T>> {
  const headers: Record<string, string> = { ...init.headers };
  if (init.body !== undefined || init.rawBody !== undefined) headers['content-type'] ??= 'application/json';
  if (init.token) headers.authorization = `Bearer ${init.token}`;
  const res = await fetch(base + path, {
    method: init.method ?? 'GET',
    headers,
    body: init.rawBody ?? (init.body !== undefined ? JSON.stringify(init.body) : undefined),
  });
  const text = await res.text();
  let body: any = null;
  if (text) {
    try { body = JSON.parse(text); } catch { body = text; }
  }
  return { status: res.status, body, headers: res.headers };
}

export const ACCOUNTS = {
  vip: { username: 'demo.vip', password: 'vip-heslo' },
  free: { username: 'demo.free', password: 'free-heslo' },
  expired: { username: 'demo.expired', password: 'expired-heslo' },
} as const;

export async function login(svc: RunningService, who: keyof typeof ACCOUNTS = 'vip', deviceName = 'TAVLO Desktop (Linux)') {
  const r = await svc.api<{ accessToken: string; refreshToken: string; user: any }>('/api/auth/login', {
    method: 'POST', body: { ...ACCOUNTS[who], deviceName },
  });
  if (r.status !== 200) throw new Error(`login failed: ${r.status} ${JSON.stringify(r.body)}`);
  return r.body;
}

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
