import type { Db } from './db/open.ts';
import type { Config } from './config.ts';
import type { TokenService } from './auth/tokens.ts';
import type { Faults } from './http/faults.ts';

/** What every route needs: the database, settings, tokens, fault switches and the public origin. */
export interface ServiceContext {
  db: Db;
  config: Config;
  tokens: TokenService;
  faults: Faults;
  /** Origin for absolute addresses (media, posters, installers), known once the service listens. */
  baseUrl: () => string;
}
