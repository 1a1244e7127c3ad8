import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startService, type RunningService } from './helpers.ts';
import { ensureUpdateKey, ensureSignedInstaller } from '../src/setup/update-key.ts';

describe('update endpoint', () => {
  let svc: RunningService;
  let work: string;
  before(async () => {
    work = mkdtempSync(join(tmpdir(), 'tavlo-update-'));
    ensureUpdateKey(join(work, 'key'));
    ensureSignedInstaller(join(work, 'update'), join(work, 'key'));
    svc = await startService({ UPDATE_DIR: join(work, 'update'), UPDATE_KEY_DIR: join(work, 'key') });
  });
  after(async () => {
    await svc.stop();
    rmSync(work, { recursive: true, force: true });
  });

  it('offers nothing to a version that is current or newer', async () => {
    for (const v of ['1.0.0', '1.0.1', '2.0.0-alpha']) {
      const r = await svc.api(`/api/update/windows/x86_64/${v}`);
      assert.equal(r.status, 204, v);
      assert.equal(r.body, null);
    }
  });

  it('offers a release signed with the development key, verified by minisign', async () => {
    const r = await svc.api('/api/update/windows/x86_64/1.0.0-beta.4');
    assert.equal(r.status, 200);
    assert.equal(r.body.version, '1.0.0');
    assert.ok(!Number.isNaN(Date.parse(r.body.pub_date)));
    assert.equal(typeof r.body.notes, 'string');
    const keys = Object.keys(r.body.platforms);
    assert.deepEqual(keys.slice(0, 2), ['windows-x86_64-nsis', 'windows-x86_64']);
    const { url, signature } = r.body.platforms['windows-x86_64-nsis'];
    assert.match(url, /^http:\/\/127\.0\.0\.1:\d+\/downloads\//);

    const installer = Buffer.from(await (await fetch(url)).arrayBuffer());
    assert.equal(installer.subarray(0, 2).toString(), 'MZ');
    const file = join(work, 'downloaded.exe');
    const sig = join(work, 'downloaded.exe.minisig');
    writeFileSync(file, installer);
    writeFileSync(sig, Buffer.from(signature, 'base64'));
    const pub = join(work, 'key', 'minisign.pub');
    execFileSync('minisign', ['-V', '-q', '-p', pub, '-m', file, '-x', sig]);

    // The public key the desktop build compiles in: a minisign public-key file, 152 Base64 characters.
    assert.equal(Buffer.from(readFileSync(pub)).toString('base64').length, 152);

    // A changed installer fails the check.
    installer[installer.length - 1] ^= 0xff;
    writeFileSync(file, installer);
    assert.notEqual(spawnSync('minisign', ['-V', '-q', '-p', pub, '-m', file, '-x', sig]).status, 0);
  });

  it('serves only the installer and checks the version form', async () => {
    const cases: [string, number][] = [
      ['/downloads/other.exe', 404],
      ['/downloads/..%2Fupdate-key%2Fminisign.key', 404],
      ['/api/update/windows/x86_64/latest', 400],
      ['/api/update/windows/x86_64/1.0', 400],
      ['/api/update/Windows!/x86_64/1.0.0', 400],
    ];
    for (const [path, status] of cases) assert.equal((await svc.api(path)).status, status, path);
    const ranged = await fetch(`${svc.base}/downloads/tavlo-setup-1.0.0.exe`, { headers: { range: 'bytes=0-1' } });
    assert.equal(ranged.status, 206);
    assert.equal(await ranged.text(), 'MZ');
  });
});

describe('update endpoint without a prepared installer', () => {
  it('explains what to run instead of offering an unsigned release', async () => {
    const svc = await startService({ UPDATE_DIR: join(tmpdir(), 'tavlo-no-such-dir') });
    try {
      const r = await svc.api('/api/update/windows/x86_64/1.0.0-beta.4');
      assert.equal(r.status, 503);
      assert.match(r.body.message, /prepare-data/);
    } finally {
      await svc.stop();
    }
  });

  it('offers nothing when told so', async () => {
    const svc = await startService({ UPDATE_VERSION: 'none' });
    try {
      assert.equal((await svc.api('/api/update/windows/x86_64/0.0.1')).status, 204);
    } finally {
      await svc.stop();
    }
  });
});
