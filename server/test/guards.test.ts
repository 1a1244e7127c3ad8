import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startService, login, type RunningService } from './helpers.ts';
import { isLoopbackAddress } from '../src/http/loopback.ts';

describe('faults, CORS and bad input', () => {
  let svc: RunningService;
  before(async () => { svc = await startService({ FAULTS: 'genres=fail:503;search=slow:300+fail:502:1;health=drop', BODY_LIMIT: '2048' }); });
  after(async () => { await svc.stop(); });

  it('applies fault switches from the environment', async () => {
    const genres = await svc.api('/api/genres');
    assert.equal(genres.status, 503);
    assert.equal(genres.body.error, 'fault_injected');
    const slowFail = await svc.api('/api/search?q=a');
    assert.equal(slowFail.status, 502);
    assert.equal((await svc.api('/api/search?q=a')).status, 200, 'limited to one request');
    await assert.rejects(fetch(`${svc.base}/health`), 'the connection is dropped');
  });

  it('switches faults at run time from loopback', async () => {
    const put = await svc.api('/dev/faults', { method: 'PUT', body: { title: { failStatus: 500, times: 2 }, browse: { slowMs: 200 } } });
    assert.equal(put.status, 200);
    assert.deepEqual(Object.keys(put.body.faults).sort(), ['browse', 'title']);
    assert.equal((await svc.api('/api/title/7')).status, 500);
    assert.equal((await svc.api('/api/title/7')).status, 500);
    assert.equal((await svc.api('/api/title/7')).status, 200);
    assert.equal((await svc.api('/api/genres')).status, 200, 'the table was replaced');
    const started = performance.now();
    await svc.api('/api/browse?limit=1');
    assert.ok(performance.now() - started >= 190, 'browse was delayed');
    for (const body of [{ me: { failStatus: 200 } }, { me: { slowMs: 'x' } }, { me: { explode: true } }]) {
      assert.equal((await svc.api('/dev/faults', { method: 'PUT', body })).status, 400, JSON.stringify(body));
    }
    assert.equal((await svc.api('/dev/faults', { method: 'DELETE' })).status, 204);
    assert.deepEqual((await svc.api('/dev/faults')).body.faults, {});
  });

  it('changes an account state at run time from loopback', async () => {
    const { accessToken: token } = await login(svc, 'free');
    const patch = (body: unknown, user = 'demo.free') => svc.api(`/dev/users/${user}`, { method: 'PATCH', body });
    const r = await patch({ vip: true, vipUntil: '2030-01-31T00:00:00Z', stale: true });
    assert.equal(r.status, 200);
    const me = (await svc.api('/api/auth/me', { token })).body;
    assert.deepEqual([me.vip, me.vipUntil, me.stale], [true, '2030-01-31T00:00:00Z', true]);
    assert.equal((await svc.api('/api/play/131', { method: 'POST', token, body: { deviceUuid: '3b241101-e2bb-4255-8caf-4136c566a962' } })).status, 200);
    await patch({ providerExpired: true });
    const play = await svc.api('/api/play/131', { method: 'POST', token, body: { deviceUuid: '3b241101-e2bb-4255-8caf-4136c566a962' } });
    assert.equal(play.body.error, 'provider_token_expired');
    const cases: [unknown, string, number][] = [[{ vip: 'yes' }, 'demo.free', 400], [{ vipUntil: 'tomorrow' }, 'demo.free', 400], [{ admin: true }, 'demo.free', 400], [{ vip: true }, 'nobody', 404]];
    for (const [body, user, status] of cases) assert.equal((await patch(body, user)).status, status, JSON.stringify(body));
    const back = await patch({ vip: false, vipUntil: null, stale: false, providerExpired: false });
    assert.deepEqual(back.body, { username: 'demo.free', vip: false, vipUntil: null, stale: false, providerExpired: false });
  });

  it('admits exactly the app origins', async () => {
    const cases: [string, boolean][] = [
      ['tavlo://app', true],
      ['http://127.0.0.1:5173', true],
      ['http://localhost:4173', true],
      ['http://localhost', true],
      ['https://example.com', false],
      ['http://127.0.0.1.evil.com', false],
      ['tavlo://app.evil', false],
      ['null', false],
    ];
    for (const [origin, allowed] of cases) {
      const res = await fetch(`${svc.base}/api/auth/login`, {
        method: 'OPTIONS',
        headers: { origin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'content-type,authorization' },
      });
      assert.equal(res.headers.get('access-control-allow-origin'), allowed ? origin : null, origin);
      if (allowed) assert.match(res.headers.get('access-control-allow-headers')!, /Authorization/);
      const get = await fetch(`${svc.base}/api/browse?limit=1`, { headers: { origin } });
      assert.equal(get.headers.get('access-control-allow-origin'), allowed ? origin : null, origin);
    }
  });

  it('refuses malformed, mistyped and oversized bodies and changes nothing', async () => {
    const { accessToken: token } = await login(svc);
    const raw = (path: string, rawBody: string, headers: Record<string, string> = {}) =>
      svc.api(path, { method: 'POST', token, rawBody, headers });
    const cases: [Promise<any>, number, string][] = [
      [raw('/api/library/progress', '{"titleId": 1,'), 400, 'invalid_json'],
      [raw('/api/library/progress', ''), 400, 'invalid_json'],
      [raw('/api/library/progress', '"text"'), 400, 'invalid_request'],
      [raw('/api/library/progress', 'titleId=1', { 'content-type': 'application/x-www-form-urlencoded' }), 415, 'unsupported_media_type'],
      [raw('/api/library/progress', JSON.stringify({ titleId: 1, episodeId: null, positionSec: 1, durationSec: 2, pad: 'x'.repeat(4000) })), 413, 'body_too_large'],
      [raw('/api/streams/131/report', '{"ok": 1}'), 400, 'invalid_request'],
    ];
    for (const [pending, status, code] of cases) {
      const r = await pending;
      assert.equal(r.status, status, JSON.stringify(r.body));
      assert.equal(r.body.error, code);
      assert.equal(typeof r.body.message, 'string');
    }
    assert.deepEqual((await svc.api('/api/library/progress/1', { token })).body.items, []);
    const stream = (await svc.api('/api/title/7/streams')).body.streams[0];
    assert.equal(stream.okCount, 31);
  });

  it('answers the dev switches only to this machine', () => {
    const cases: [string | undefined, boolean][] = [
      ['127.0.0.1', true], ['127.1.2.3', true], ['::1', true], ['::ffff:127.0.0.1', true],
      ['10.0.0.5', false], ['::ffff:192.168.1.2', false], ['fe80::1', false], ['127.0.0.1.example', false], [undefined, false],
    ];
    for (const [address, loopback] of cases) assert.equal(isLoopbackAddress(address), loopback, String(address));
  });
});
