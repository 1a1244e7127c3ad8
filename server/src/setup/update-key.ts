import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, writeFileSync, chmodSync, statSync } from 'node:fs';
import { resolve } from 'node:path';
import { loadRelease } from '../routes/update.ts';

/** The development signing key pair: made once with minisign, kept out of git. */
export function ensureUpdateKey(keyDir: string): boolean {
  const pub = resolve(keyDir, 'minisign.pub');
  const key = resolve(keyDir, 'minisign.key');
  if (existsSync(pub) && existsSync(key)) return false;
  mkdirSync(keyDir, { recursive: true, mode: 0o700 });
  execFileSync('minisign', ['-G', '-f', '-W', '-p', pub, '-s', key], { stdio: ['ignore', 'ignore', 'inherit'] });
  chmodSync(key, 0o600);
  return true;
}

/**
 * The dummy installer the update endpoint offers ("MZ" first, like a setup program) and its minisign
 * signature. Signed again whenever the key is newer than the signature.
 */
export function ensureSignedInstaller(updateDir: string, keyDir: string): boolean {
  const release = loadRelease();
  mkdirSync(updateDir, { recursive: true });
  const installer = resolve(updateDir, release.installer);
  const sig = installer + '.minisig';
  const key = resolve(keyDir, 'minisign.key');
  if (!existsSync(installer)) {
    writeFileSync(installer, Buffer.concat([Buffer.from('MZ'), Buffer.from(`\nTAVLO development installer ${release.version}\n`), Buffer.alloc(4096, 0x90)]));
  }
  if (existsSync(sig) && statSync(sig).mtimeMs >= statSync(key).mtimeMs && statSync(sig).mtimeMs >= statSync(installer).mtimeMs) return false;
  execFileSync('minisign', ['-S', '-s', key, '-m', installer, '-x', sig, '-t', `TAVLO ${release.version}`], { stdio: ['ignore', 'ignore', 'inherit'] });
  return true;
}
