// A second development service for one test that needs other settings (for example short-lived
// tokens); the page's requests to the shared service are answered by it instead.
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from '@playwright/test';
import { startService } from './service';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

export interface PrivateService {
  url: string;
  stop(): Promise<void>;
}

export async function startPrivateService(env: Record<string, string>): Promise<PrivateService> {
  const workDir = mkdtempSync(path.join(os.tmpdir(), 'tavlo-e2e-private-'));
  try {
    const service = await startService(repoRoot, workDir, env);
    return {
      url: service.url,
      stop: async () => {
        await service.stop();
        rmSync(workDir, { recursive: true, force: true });
      }
    };
  } catch (error) {
    rmSync(workDir, { recursive: true, force: true });
    throw error;
  }
}

/** Sends every request that the page makes to `from` on to `to`, unchanged otherwise. */
export async function redirectService(page: Page, from: string, to: string): Promise<void> {
  await page.route(`${from}/**`, async (route) => {
    const target = to + route.request().url().slice(from.length);
    try {
      const response = await route.fetch({ url: target });
      await route.fulfill({ response });
    } catch {
      // The service went away (the test is over) while the page still asked: answer as it would.
      await route.abort('connectionrefused').catch(() => {});
    }
  });
}
