// Starts one development service (temp database, demo catalogue, ephemeral port), builds the UI
// against it and serves the build; the addresses reach the tests as TAVLO_UI_URL and TAVLO_SERVICE_URL.
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildUi } from './harness/build';
import { startService } from './harness/service';
import { serveStatic } from './harness/staticServer';

const uiDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const repoRoot = path.resolve(uiDir, '..');

export default async function globalSetup(): Promise<() => Promise<void>> {
  const workDir = mkdtempSync(path.join(os.tmpdir(), 'tavlo-e2e-'));
  mkdirSync(path.join(uiDir, '.svelte-kit'), { recursive: true });
  const kitDir = mkdtempSync(path.join(uiDir, '.svelte-kit', 'e2e-'));
  const cleanups: (() => Promise<void> | void)[] = [() => rmSync(kitDir, { recursive: true, force: true })];
  const teardown = async () => {
    for (const cleanup of cleanups.reverse()) await cleanup();
    rmSync(workDir, { recursive: true, force: true });
  };

  try {
    const service = await startService(repoRoot, workDir);
    cleanups.push(() => service.stop());
    const outDir = path.join(workDir, 'ui');
    await buildUi(uiDir, outDir, kitDir, service.url);
    const site = await serveStatic(outDir);
    cleanups.push(() => site.close());
    process.env.TAVLO_SERVICE_URL = service.url;
    process.env.TAVLO_UI_URL = site.url;
    process.env.TAVLO_E2E_WORK_DIR = workDir;
  } catch (error) {
    await teardown();
    throw error;
  }
  return teardown;
}
