import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startService, login, type RunningService } from './helpers.ts';

const UUID = '3b241101-e2bb-4255-8caf-4136c566a962';

describe('library, play and media', () => {
  let svc: RunningService;
  let token: string;
  const mkv = Buffer.from(Array.from({ length: 10_000 }, (_, i) => i % 251));
  const webm = Buffer.from(Array.from({ length: 5_000 }, (_, i) => (i * 7) % 253));
  before(async () => {
    svc = await startService();
    token = (await login(svc)).accessToken;
    mkdirSync(join(svc.dir, 'media'), { recursive: true });
    writeFileSync(join(svc.dir, 'media', 'sample.mkv'), mkv);
    writeFileSync(join(svc.dir, 'media', 'sample.webm'), webm);
  });
  after(async () => { await svc.stop(); });

  it('keeps a watchlist per user, newest first, and shows it on the title', async () => {
    for (const id of [7, 1, 7]) assert.equal((await svc.api(`/api/library/watchlist/${id}`, { method: 'PUT', token })).status, 204);
    let items = (await svc.api('/api/library/watchlist', { token })).body.items;
    assert.deepEqual(items.map((t: any) => t.id), [1, 7]);
    assert.equal(items[0].streamCount > 0, true);
    assert.equal((await svc.api('/api/title/7', { token })).body.inWatchlist, true);
    assert.equal((await svc.api('/api/title/7')).body.inWatchlist, false);
    const other = (await login(svc, 'free')).accessToken;
    assert.deepEqual((await svc.api('/api/library/watchlist', { token: other })).body.items, []);

    assert.equal((await svc.api('/api/library/watchlist/7', { method: 'DELETE', token })).status, 204);
    assert.equal((await svc.api('/api/library/watchlist/7', { method: 'DELETE', token })).status, 204);
    items = (await svc.api('/api/library/watchlist', { token })).body.items;
    assert.deepEqual(items.map((t: any) => t.id), [1]);
    for (const [method, path, status] of [['PUT', '/api/library/watchlist/99999', 404], ['PUT', '/api/library/watchlist/x', 400], ['DELETE', '/api/library/watchlist/99999', 404]] as const) {
      assert.equal((await svc.api(path, { method, token })).status, status, `${method} ${path}`);
    }
  });

  it('derives percent and finished from saved progress', async () => {
    const save = (body: unknown) => svc.api('/api/library/progress', { method: 'POST', token, body });
    const cases: [number, number, number, boolean][] = [
      [30, 600, 5, false],
      [539, 600, 89.8, false],
      [540, 600, 90, true],
      [700, 600, 100, true],
      [0, 600, 0, false],
    ];
    for (const [positionSec, durationSec, percent, finished] of cases) {
      assert.equal((await save({ titleId: 1, episodeId: 11, positionSec, durationSec })).status, 204);
      const item = (await svc.api('/api/library/progress/1', { token })).body.items.find((p: any) => p.episodeId === 11);
      assert.deepEqual(item, { episodeId: 11, percent, finished, positionSec }, `${positionSec}/${durationSec}`);
    }
  });

  it('keeps film progress on the title and lists unfinished titles to continue, latest first', async () => {
    const save = (body: unknown) => svc.api('/api/library/progress', { method: 'POST', token, body });
    assert.equal((await save({ titleId: 8, episodeId: null, positionSec: 1200.5, durationSec: 6000 })).status, 204);
    assert.deepEqual((await svc.api('/api/title/8', { token })).body.progress, { positionSec: 1200.5, finished: false });
    assert.equal((await save({ titleId: 10, episodeId: null, positionSec: 100, durationSec: 1000 })).status, 204);
    assert.equal((await save({ titleId: 4, episodeId: null, positionSec: 990, durationSec: 1000 })).status, 204);
    const items = (await svc.api('/api/library/continue', { token })).body.items;
    assert.deepEqual(items.map((c: any) => c.id).slice(0, 2), [10, 8]);
    assert.ok(!items.some((c: any) => c.id === 4), 'finished titles are not continued');
    assert.deepEqual(Object.keys(items[0]).sort(), ['backdrop', 'id', 'percent', 'poster', 'title', 'type', 'year']);
    assert.equal(items[0].percent, 10);
    assert.deepEqual((await svc.api('/api/library/progress/10', { token })).body.items, [{ episodeId: null, percent: 10, finished: false, positionSec: 100 }]);
  });

  it('refuses bad progress and changes nothing', async () => {
    const before = (await svc.api('/api/library/progress/1', { token })).body;
    const bad: [unknown, number][] = [
      [{ titleId: '1', episodeId: 11, positionSec: 1, durationSec: 10 }, 400],
      [{ titleId: 1, episodeId: 11, positionSec: '1', durationSec: 10 }, 400],
      [{ titleId: 1, positionSec: 1, durationSec: 10 }, 400],
      [{ titleId: 1, episodeId: 11, positionSec: -1, durationSec: 10 }, 400],
      [{ titleId: 1, episodeId: 11, positionSec: 1, durationSec: 0 }, 400],
      [{ titleId: 1, episodeId: 200, positionSec: 1, durationSec: 10 }, 404], // episode of another title
      [{ titleId: 99999, episodeId: null, positionSec: 1, durationSec: 10 }, 404],
    ];
    for (const [body, status] of bad) {
      assert.equal((await svc.api('/api/library/progress', { method: 'POST', token, body })).status, status, JSON.stringify(body));
    }
    assert.deepEqual((await svc.api('/api/library/progress/1', { token })).body, before);
  });

  it('grants play by account state', async () => {
    const cases: [string, number, string | null][] = [['vip', 200, null], ['free', 403, 'vip_required'], ['expired', 403, 'provider_token_expired']];
    for (const [who, status, code] of cases) {
      const t = (await login(svc, who as any)).accessToken;
      const r = await svc.api('/api/play/131', { method: 'POST', token: t, body: { deviceUuid: UUID } });
      assert.equal(r.status, status, who);
      if (code) assert.equal(r.body.error, code);
      else {
        assert.deepEqual(Object.keys(r.body).sort(), ['audioLangs', 'filename', 'url']);
        assert.deepEqual(r.body.audioLangs, ['cs', 'en']);
        assert.match(r.body.url, /^http:\/\/127\.0\.0\.1:\d+\/media\/[A-Za-z0-9_-]+\//);
      }
    }
    for (const [path, body, status] of [['/api/play/99999', { deviceUuid: UUID }, 404], ['/api/play/131', { deviceUuid: 'nope' }, 400], ['/api/play/131', {}, 400]] as const) {
      assert.equal((await svc.api(path, { method: 'POST', token, body })).status, status, path);
    }
  });

  it('serves the media link with ranges, per player', async () => {
    const { url } = (await svc.api('/api/play/133', { method: 'POST', token, body: { deviceUuid: UUID } })).body;
    const get = (headers: Record<string, string>, u = url) => fetch(u, { headers });
    const cases: [Record<string, string>, number, Buffer, string | null][] = [
      [{ 'user-agent': 'mpv 0.35.1' }, 200, mkv, null],
      [{ 'user-agent': 'Mozilla/5.0 Chrome/120' }, 200, webm, null],
      [{ 'user-agent': 'libmpv', range: 'bytes=100-199' }, 206, mkv.subarray(100, 200), 'bytes 100-199/10000'],
      [{ 'user-agent': 'libmpv', range: 'bytes=9990-' }, 206, mkv.subarray(9990), 'bytes 9990-9999/10000'],
      [{ 'user-agent': 'libmpv', range: 'bytes=-10' }, 206, mkv.subarray(9990), 'bytes 9990-9999/10000'],
      [{ 'user-agent': 'libmpv', range: 'bytes=9000-20000' }, 206, mkv.subarray(9000), 'bytes 9000-9999/10000'],
      [{ 'user-agent': 'Mozilla/5.0', range: 'bytes=0-0' }, 206, webm.subarray(0, 1), 'bytes 0-0/5000'],
    ];
    for (const [headers, status, bytes, contentRange] of cases) {
      const res = await get(headers);
      assert.equal(res.status, status, JSON.stringify(headers));
      assert.equal(res.headers.get('accept-ranges'), 'bytes');
      assert.equal(res.headers.get('content-range'), contentRange);
      assert.ok(Buffer.from(await res.arrayBuffer()).equals(bytes), JSON.stringify(headers));
    }
    const unsatisfiable = await get({ range: 'bytes=10000-' });
    assert.equal(unsatisfiable.status, 416);
    assert.equal(unsatisfiable.headers.get('content-range'), 'bytes */5000');
    const forced = await get({ 'user-agent': 'Mozilla/5.0' }, url + '?format=mkv');
    assert.equal(forced.headers.get('content-type'), 'video/x-matroska');
    const head = await fetch(url, { method: 'HEAD', headers: { 'user-agent': 'mpv' } });
    assert.equal(head.headers.get('content-length'), '10000');
    const bogus = url.replace(/\/media\/[^/]+\//, '/media/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/');
    assert.equal((await fetch(bogus)).status, 403);
    const grant = /\/media\/([^/]+)\//.exec(url)![1];
    assert.match(svc.output(), /GET \/media\/:grant\/:name 206/);
    assert.ok(!svc.output().includes(grant), 'the play grant reached the log');
  });

  it('counts stream reports', async () => {
    const before = (await svc.api('/api/title/7/streams')).body.streams.find((s: any) => s.id === 138);
    for (const ok of [true, false, false]) {
      assert.equal((await svc.api('/api/streams/138/report', { method: 'POST', token, body: { ok } })).status, 204);
    }
    const after = (await svc.api('/api/title/7/streams')).body.streams.find((s: any) => s.id === 138);
    assert.deepEqual([after.okCount, after.failCount], [before.okCount + 1, before.failCount + 2]);
    const bad: [string, unknown, number][] = [['/api/streams/138/report', { ok: 'true' }, 400], ['/api/streams/138/report', {}, 400], ['/api/streams/99999/report', { ok: true }, 404]];
    for (const [path, body, status] of bad) assert.equal((await svc.api(path, { method: 'POST', token, body })).status, status);
    const unchanged = (await svc.api('/api/title/7/streams')).body.streams.find((s: any) => s.id === 138);
    assert.deepEqual(unchanged, after);
  });
});
