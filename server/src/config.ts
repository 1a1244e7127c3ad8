import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';

export const SERVER_ROOT = fileURLToPath(new URL('..', import.meta.url));
export const DATA_DIR = resolve(SERVER_ROOT, 'data');

/** Every run-time setting of the service, read once from the environment. */
export interface Config {
  host: string;
  port: number;
  dbPath: string;
  mediaDir: string;
  updateDir: string;
  updateKeyDir: string;
  accessTokenTtlSec: number;
  refreshTokenTtlSec: number;
  deviceCodeTtlSec: number;
  playGrantTtlSec: number;
  seedDemo: boolean;
  /** Origin used in absolute addresses the service hands out; empty means the address it listens on. */
  publicBaseUrl: string;
  faults: string;
  log: boolean;
  bodyLimit: number;
  /** Version offered by the update endpoint; "none" offers nothing. Empty means demo/release.json. */
  updateVersion: string;
}

function int(env: NodeJS.ProcessEnv, key: string, fallback: number, min = 0): number {
  const raw = env[key];
  if (raw === undefined || raw === '') return fallback;
  const n = Number(raw);
  if (!Number.isInteger(n) || n < min) throw new Error(`${key} must be an integer >= ${min}, got "${raw}"`);
  return n;
}

export function readConfig(env: NodeJS.ProcessEnv = process.env): Config {
  return {
    host: env.HOST || '127.0.0.1',
    port: int(env, 'PORT', 8787),
    dbPath: env.DB_PATH || resolve(DATA_DIR, 'tavlo.db'),
    mediaDir: env.MEDIA_DIR || resolve(DATA_DIR, 'media'),
    updateDir: env.UPDATE_DIR || resolve(DATA_DIR, 'update'),
    updateKeyDir: env.UPDATE_KEY_DIR || resolve(DATA_DIR, 'update-key'),
    accessTokenTtlSec: int(env, 'ACCESS_TOKEN_TTL_SEC', 900, 1),
    refreshTokenTtlSec: int(env, 'REFRESH_TOKEN_TTL_SEC', 30 * 24 * 3600, 1),
    deviceCodeTtlSec: int(env, 'DEVICE_CODE_TTL_SEC', 600, 1),
    playGrantTtlSec: int(env, 'PLAY_GRANT_TTL_SEC', 6 * 3600, 1),
    seedDemo: env.SEED_DEMO === '1',
    publicBaseUrl: (env.PUBLIC_BASE_URL || '').replace(/\/+$/, ''),
    faults: env.FAULTS || '',
    log: env.LOG !== '0',
    bodyLimit: int(env, 'BODY_LIMIT', 64 * 1024, 1),
    updateVersion: env.UPDATE_VERSION || '',
  };
}
