import type { Config } from './config.ts';
import { openDatabase } from './db/open.ts';
import { TokenService } from './auth/tokens.ts';
import { Faults, parseFaults } from './http/faults.ts';
import { ensureDemoAccounts } from './auth/accounts.ts';
import { syncAll } from './demo/sync.ts';
import { buildApp } from './http/app.ts';
import type { ServiceContext } from './context.ts';

/** Opens the database, prepares demo data as configured and starts listening. */
export async function startService(config: Config) {
  const db = openDatabase(config.dbPath);
  ensureDemoAccounts(db);
  if (config.seedDemo && !db.prepare('SELECT 1 FROM titles LIMIT 1').get()) syncAll(db);
  let listeningOn = '';
  const ctx: ServiceContext = {
    db,
    config,
    tokens: new TokenService(db, config.accessTokenTtlSec, config.refreshTokenTtlSec),
    faults: new Faults(parseFaults(config.faults)),
    baseUrl: () => config.publicBaseUrl || listeningOn,
  };
  const app = buildApp(ctx);
  await app.listen({ host: config.host, port: config.port });
  const addr = app.server.address();
  const port = typeof addr === 'object' && addr ? addr.port : config.port;
  const host = config.host.includes(':') ? `[${config.host}]` : config.host;
  listeningOn = `http://${host === '0.0.0.0' ? '127.0.0.1' : host}:${port}`;
  return {
    url: listeningOn,
    close: async () => {
      await app.close();
      db.close();
    },
  };
}
