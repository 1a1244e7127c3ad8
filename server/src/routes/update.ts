import type { FastifyInstance } from 'fastify';
import { readFileSync, existsSync } from 'node:fs';
import { resolve } from 'node:path';
import type { ServiceContext } from '../context.ts';
import { SERVER_ROOT } from '../config.ts';
import { HttpError, badRequest, notFound } from '../http/errors.ts';
import { sendFileWithRanges } from '../http/range.ts';
import { compareSemver, isSemver } from '../semver.ts';

export interface Release { version: string; notes: string; pub_date: string; installer: string }

export function loadRelease(): Release {
  return JSON.parse(readFileSync(resolve(SERVER_ROOT, 'demo/release.json'), 'utf8')) as Release;
}

/** Platform keys the manifest lists; the desktop build looks for the first two in this order. */
const PLATFORM_KEYS = ['windows-x86_64-nsis', 'windows-x86_64', 'linux-x86_64'];

export function updateRoutes(app: FastifyInstance, ctx: ServiceContext): void {
  const release = loadRelease();
  const installerPath = resolve(ctx.config.updateDir, release.installer);

  app.get<{ Params: { target: string; arch: string; currentVersion: string } }>('/api/update/:target/:arch/:currentVersion', {
    config: { op: 'update' },
    schema: {
      params: {
        type: 'object',
        properties: {
          target: { type: 'string', pattern: '^[a-z0-9_-]{1,30}$' },
          arch: { type: 'string', pattern: '^[a-z0-9_-]{1,30}$' },
          currentVersion: { type: 'string', maxLength: 100 },
        },
      },
    },
  }, async (req, reply) => {
    const current = req.params.currentVersion;
    if (!isSemver(current)) throw badRequest('Adresa: verze musí být ve tvaru 1.2.3 nebo 1.2.3-beta.1.');
    const offered = ctx.config.updateVersion || release.version;
    if (offered === 'none' || compareSemver(offered, current) <= 0) return reply.code(204).send();
    const sigPath = `${installerPath}.minisig`;
    if (!existsSync(sigPath)) {
      throw new HttpError(503, 'update_not_prepared', 'Aktualizace není připravená. Spusť npm run prepare-data ve složce server/.');
    }
    const entry = {
      url: `${ctx.baseUrl()}/downloads/${release.installer}`,
      signature: Buffer.from(readFileSync(sigPath)).toString('base64'),
    };
    return {
      version: offered,
      notes: release.notes,
      pub_date: release.pub_date,
      platforms: Object.fromEntries(PLATFORM_KEYS.map((k) => [k, entry])),
    };
  });

  app.get<{ Params: { file: string } }>('/downloads/:file', { config: { op: 'download' } }, async (req, reply) => {
    // Only the one installer is served; the name is compared, never joined into a path.
    if (req.params.file !== release.installer) throw notFound('Soubor');
    return sendFileWithRanges(req, reply, installerPath, 'application/octet-stream');
  });
}
