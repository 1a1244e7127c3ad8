// Builds the UI with its service and image settings pointing at a given development service.
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';

export async function buildUi(uiDir: string, outDir: string, kitDir: string, serviceUrl: string): Promise<void> {
  const viteBin = path.join(path.dirname(createRequire(path.join(uiDir, 'package.json')).resolve('vite/package.json')), 'bin', 'vite.js');
  const env = {
    ...process.env,
    VITE_SERVICE_BASE_URL: serviceUrl,
    VITE_POSTER_IMAGE_BASE: serviceUrl,
    VITE_TMDB_IMAGE_BASE: serviceUrl,
    TAVLO_UI_OUT_DIR: outDir,
    // A private kit work dir, so parallel builds of the same tree do not overwrite each other.
    TAVLO_KIT_OUT_DIR: kitDir
  };
  // Each run builds into its own dirs, so Vite's one-build-per-project lock does not apply.
  await new Promise<void>((resolve, reject) => {
    const child = spawn(process.execPath, [viteBin, 'build', '--logLevel', 'warn', '--bypass-lock'], { cwd: uiDir, env, stdio: ['ignore', 'inherit', 'inherit'] });
    child.once('error', reject);
    child.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`UI build failed with code ${code}`))));
  });
}
