import { describe, it, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import Database from 'better-sqlite3';
import { SERVER_DIR, startService } from './helpers.ts';
import { ensureMedia } from '../src/setup/media.ts';

const work = mkdtempSync(join(tmpdir(), 'tavlo-cli-'));
after(() => rmSync(work, { recursive: true, force: true }));

function cli(dbPath: string, ...args: string[]): string {
  return execFileSync(process.execPath, ['--import', 'tsx', 'src/cli.ts', ...args], {
    cwd: SERVER_DIR, env: { ...process.env, DB_PATH: dbPath }, encoding: 'utf8',
  });
}

describe('commands', () => {
  const dbPath = join(work, 'cli.db');

  it('sync:all fills the catalogue and keeps counters and search state when run again', () => {
    assert.match(cli(dbPath, 'sync:all'), /320 titulů/);
    const db = new Database(dbPath);
    try {
      db.prepare('UPDATE streams SET ok_count = 777 WHERE id = 131').run();
      db.prepare('UPDATE episodes SET indexed = 1 WHERE id = 34').run();
      const before = db.prepare('SELECT COUNT(*) AS n FROM streams').get();
      cli(dbPath, 'sync:all');
      assert.deepEqual(db.prepare('SELECT COUNT(*) AS n FROM streams').get(), before);
      assert.equal((db.prepare('SELECT ok_count FROM streams WHERE id = 131').get() as any).ok_count, 777);
      assert.equal((db.prepare('SELECT indexed FROM episodes WHERE id = 34').get() as any).indexed, 1);
      db.prepare('UPDATE episodes SET indexed = 0 WHERE id = 34').run();
    } finally {
      db.close();
    }
  });

  it('complete 2 searches the episodes not searched yet, and the service shows them', async () => {
    const svc = await startService({ DB_PATH: dbPath, SEED_DEMO: '0' });
    try {
      const season = async () => (await svc.api('/api/title/1/season/3')).body.episodes.slice(5);
      assert.deepEqual((await season()).map((e: any) => e.indexed), [false, false, false]);
      const pendingBefore = countPending(dbPath);
      assert.ok(pendingBefore > 3);
      assert.match(cli(dbPath, 'complete', '2'), new RegExp(`Prohledáno ${pendingBefore} epizod`));
      assert.equal(countPending(dbPath), 0);
      const after = await season();
      assert.deepEqual(after.map((e: any) => e.indexed), [true, true, true]);
      const title = (await svc.api('/api/title/1')).body;
      const total = await sumEpisodeStreams(svc, 1, title.seasonCount);
      assert.equal(title.streamCount, total, 'the title counts the new streams');
      // Running it again finds nothing new and changes nothing.
      assert.match(cli(dbPath, 'complete', '2'), /Prohledáno 0 epizod/);
      assert.deepEqual(await season(), after);
    } finally {
      await svc.stop();
    }
  });

  it('refuses an unknown command or a bad worker count', () => {
    for (const args of [['nothing'], ['complete', 'x'], ['complete', '0']]) {
      assert.throws(() => cli(dbPath, ...args), (e: any) => e.status === 2, args.join(' '));
    }
  });
});

function countPending(dbPath: string): number {
  const db = new Database(dbPath, { readonly: true });
  try {
    return (db.prepare('SELECT COUNT(*) AS n FROM episodes WHERE indexed = 0').get() as { n: number }).n;
  } finally {
    db.close();
  }
}

async function sumEpisodeStreams(svc: Awaited<ReturnType<typeof startService>>, id: number, seasons: number) {
  let n = 0;
  for (let s = 1; s <= seasons; s++) {
    for (const e of (await svc.api(`/api/title/${id}/season/${s}`)).body.episodes) n += e.streamCount;
  }
  return n;
}

describe('sample media', () => {
  it('makes a Matroska file with audio cs + en and subtitles, and a WebM, once', () => {
    const dir = join(work, 'media');
    assert.equal(ensureMedia(dir, 4).length, 2);
    const probe = (file: string) => JSON.parse(execFileSync('ffprobe', ['-v', 'error', '-show_entries',
      'stream=codec_type,codec_name:stream_tags=language:format=format_name,duration', '-of', 'json', join(dir, file)], { encoding: 'utf8' }));
    const mkv = probe('sample.mkv');
    assert.match(mkv.format.format_name, /matroska/);
    assert.ok(Math.abs(Number(mkv.format.duration) - 4) < 0.5);
    assert.deepEqual(mkv.streams.map((s: any) => [s.codec_type, s.tags?.language]),
      [['video', undefined], ['audio', 'cze'], ['audio', 'eng'], ['subtitle', 'cze']]);
    const webm = probe('sample.webm');
    assert.match(webm.format.format_name, /webm/);
    assert.deepEqual(webm.streams.map((s: any) => [s.codec_type, s.codec_name]), [['video', 'vp8'], ['audio', 'opus']]);
    const made = statSync(join(dir, 'sample.mkv')).mtimeMs;
    assert.deepEqual(ensureMedia(dir, 4), []);
    assert.equal(statSync(join(dir, 'sample.mkv')).mtimeMs, made);
  });

  it('has a moving picture', () => {
    const dir = join(work, 'media');
    const frame = (t: string) => execFileSync('ffmpeg', ['-v', 'error', '-ss', t, '-i', join(dir, 'sample.mkv'), '-frames:v', '1', '-f', 'rawvideo', '-pix_fmt', 'gray', '-']);
    assert.ok(!frame('0.5').equals(frame('2.5')));
  });
});
