import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startService, login, sleep, ACCOUNTS, type RunningService } from './helpers.ts';

describe('accounts and sessions', () => {
  let svc: RunningService;
  const secrets: string[] = [];
  before(async () => { svc = await startService(); });
  after(async () => { await svc.stop(); });

  const devicesOf = async (token: string) => (await svc.api('/api/auth/me', { token })).body.devices as any[];

  it('logs in every demo account with a UserAccount', async () => {
    const expected = { vip: [true, false], free: [false, false], expired: [true, false] } as const;
    for (const who of ['vip', 'free', 'expired'] as const) {
      const r = await login(svc, who);
      secrets.push(r.accessToken, r.refreshToken);
      assert.deepEqual(Object.keys(r.user).sort(), ['id', 'stale', 'username', 'vip', 'vipUntil']);
      assert.equal(r.user.username, ACCOUNTS[who].username);
      assert.deepEqual([r.user.vip, r.user.stale], expected[who]);
      assert.equal(r.user.vipUntil === null, !r.user.vip);
      assert.notEqual(r.accessToken, r.refreshToken);
      assert.ok(r.accessToken.length >= 40);
    }
  });

  it('refuses bad sign-ins and creates no session for them', async () => {
    const { accessToken } = await login(svc, 'vip', 'counter');
    const before = (await devicesOf(accessToken)).length;
    const cases: [unknown, number, string][] = [
      [{ username: 'demo.vip', password: 'spatne', deviceName: 'x' }, 401, 'invalid_credentials'],
      [{ username: 'nikdo', password: 'vip-heslo', deviceName: 'x' }, 401, 'invalid_credentials'],
      [{ username: 'demo.vip', deviceName: 'x' }, 400, 'invalid_request'],
      [{ username: 'demo.vip', password: 123456 }, 400, 'invalid_request'],
      [{ username: ['demo.vip'], password: 'vip-heslo' }, 400, 'invalid_request'],
      [[1, 2], 400, 'invalid_request'],
    ];
    for (const [body, status, code] of cases) {
      const r = await svc.api('/api/auth/login', { method: 'POST', body });
      assert.equal(r.status, status, JSON.stringify(body));
      assert.equal(r.body.error, code);
    }
    assert.equal((await devicesOf(accessToken)).length, before);
  });

  it('me lists the signed-in devices by the names given at login', async () => {
    const a = await login(svc, 'free', 'TAVLO Desktop (Windows)');
    const b = await login(svc, 'free', 'TAVLO Desktop (Linux)');
    const noName = await svc.api('/api/auth/login', { method: 'POST', body: { ...ACCOUNTS.free } });
    const me = (await svc.api('/api/auth/me', { token: a.accessToken })).body;
    assert.equal(me.username, 'demo.free');
    const names = me.devices.map((d: any) => d.deviceName);
    assert.ok(names.includes('TAVLO Desktop (Windows)') && names.includes('TAVLO Desktop (Linux)') && names.includes(null));
    for (const d of me.devices) {
      assert.equal(typeof d.id, 'string');
      assert.ok(!Number.isNaN(Date.parse(d.lastSeenAt)));
    }
    // Revoking one device ends exactly that session.
    const bId = (await svc.api('/api/auth/me', { token: b.accessToken })).body.devices.find((d: any) => d.current).id;
    assert.equal((await svc.api(`/api/auth/sessions/${bId}`, { method: 'DELETE', token: a.accessToken })).status, 204);
    assert.equal((await svc.api('/api/auth/me', { token: b.accessToken })).status, 401);
    assert.equal((await svc.api('/api/auth/refresh', { method: 'POST', body: { refreshToken: b.refreshToken } })).status, 401);
    assert.equal((await svc.api('/api/auth/me', { token: a.accessToken })).status, 200);
    assert.equal((await svc.api('/api/auth/me', { token: noName.body.accessToken })).status, 200);
  });

  it('revokes only the own sessions', async () => {
    const vip = await login(svc, 'vip');
    const free = await login(svc, 'free');
    const freeSession = (await devicesOf(free.accessToken))[0].id;
    const cases: [string, string | undefined, number][] = [
      [freeSession, vip.accessToken, 404], // another user's device
      ['no-such-session', vip.accessToken, 404],
      [freeSession, undefined, 401],
    ];
    for (const [id, token, status] of cases) {
      assert.equal((await svc.api(`/api/auth/sessions/${id}`, { method: 'DELETE', token })).status, status);
    }
    assert.equal((await svc.api('/api/auth/me', { token: free.accessToken })).status, 200);
  });

  it('refuses requests that need a sign-in', async () => {
    const cases: [string, string, unknown, string | undefined][] = [
      ['GET', '/api/auth/me', undefined, undefined],
      ['GET', '/api/auth/me', undefined, 'nonsense'],
      ['GET', '/api/library/watchlist', undefined, undefined],
      ['POST', '/api/play/131', { deviceUuid: '3b241101-e2bb-4255-8caf-4136c566a962' }, undefined],
      ['POST', '/api/auth/device/approve', { userCode: 'ABC-123' }, undefined],
      ['DELETE', '/api/auth/sessions/abc', undefined, undefined],
      ['POST', '/api/streams/131/report', { ok: true }, undefined],
      ['PUT', '/api/library/watchlist/7', undefined, undefined],
      ['DELETE', '/api/library/watchlist/7', undefined, undefined],
      ['POST', '/api/library/progress', { titleId: 7, episodeId: null, positionSec: 1, durationSec: 2 }, undefined],
      ['GET', '/api/library/continue', undefined, undefined],
      ['GET', '/api/library/progress/7', undefined, 'nonsense'],
    ];
    for (const [method, path, body, token] of cases) {
      const r = await svc.api(path, { method, body, token });
      assert.equal(r.status, 401, path);
      assert.ok(['unauthorized', 'invalid_token'].includes(r.body.error));
    }
    const r = await svc.api('/api/auth/me', { headers: { authorization: 'Basic abc' } });
    assert.equal(r.status, 401);
  });

  it('rotates refresh tokens, refuses a reused one and ends the session on logout', async () => {
    const first = await login(svc, 'vip', 'rotation');
    secrets.push(first.accessToken, first.refreshToken);
    const refresh = (refreshToken: unknown) => svc.api('/api/auth/refresh', { method: 'POST', body: { refreshToken } });
    const second = await refresh(first.refreshToken);
    assert.equal(second.status, 200);
    assert.deepEqual(Object.keys(second.body).sort(), ['accessToken', 'refreshToken']);
    assert.notEqual(second.body.refreshToken, first.refreshToken);
    assert.notEqual(second.body.accessToken, first.accessToken);
    secrets.push(second.body.accessToken, second.body.refreshToken);
    assert.equal((await svc.api('/api/auth/me', { token: second.body.accessToken })).status, 200);

    const reused = await refresh(first.refreshToken);
    assert.equal(reused.status, 401);
    assert.equal(reused.body.error, 'invalid_refresh_token');
    for (const bad of ['unknown-token', 42, null]) assert.ok([400, 401].includes((await refresh(bad)).status));

    const third = await refresh(second.body.refreshToken);
    assert.equal(third.status, 200);
    // Refreshing keeps the same DeviceSession.
    const devices = await devicesOf(third.body.accessToken);
    assert.equal(devices.filter((d) => d.deviceName === 'rotation').length, 1);

    assert.equal((await svc.api('/api/auth/logout', { method: 'POST', body: { refreshToken: third.body.refreshToken } })).status, 204);
    assert.equal((await svc.api('/api/auth/me', { token: third.body.accessToken })).status, 401);
    assert.equal((await refresh(third.body.refreshToken)).status, 401);
    // Logging out again, or with nothing stored, still succeeds.
    assert.equal((await svc.api('/api/auth/logout', { method: 'POST', body: { refreshToken: third.body.refreshToken } })).status, 204);
    assert.equal((await svc.api('/api/auth/logout', { method: 'POST', body: { refreshToken: null } })).status, 204);
  });

  it('signs in a television by its short code', async () => {
    const user = await login(svc, 'vip', 'phone');
    const tv = await svc.api('/api/auth/device/code', { method: 'POST', body: { deviceName: 'Obývák TV' } });
    assert.equal(tv.status, 200);
    assert.match(tv.body.userCode, /^[A-Z0-9]{3}-[A-Z0-9]{3}$/);
    secrets.push(tv.body.deviceCode);
    const poll = () => svc.api('/api/auth/device/token', { method: 'POST', body: { deviceCode: tv.body.deviceCode } });
    assert.equal((await poll()).body.error, 'authorization_pending');

    const approveCases: [string, number][] = [['', 400], ['ZZZ-ZZZ', 404], ['123456789012345678901', 400]];
    for (const [code, status] of approveCases) {
      assert.equal((await svc.api('/api/auth/device/approve', { method: 'POST', token: user.accessToken, body: { userCode: code } })).status, status, code);
    }
    // The settings screen sends the code trimmed and in capitals; a missing hyphen is fine too.
    const typed = ` ${tv.body.userCode.replace('-', '').toLowerCase()} `;
    assert.equal((await svc.api('/api/auth/device/approve', { method: 'POST', token: user.accessToken, body: { userCode: typed } })).status, 204);
    assert.equal((await svc.api('/api/auth/device/approve', { method: 'POST', token: user.accessToken, body: { userCode: tv.body.userCode } })).status, 404);

    const granted = await poll();
    assert.equal(granted.status, 200);
    assert.equal(granted.body.user.username, 'demo.vip');
    secrets.push(granted.body.accessToken, granted.body.refreshToken);
    assert.equal((await poll()).body.error, 'invalid_grant');
    const devices = await devicesOf(user.accessToken);
    assert.ok(devices.some((d) => d.deviceName === 'Obývák TV'));
    assert.equal((await svc.api('/api/library/watchlist', { token: granted.body.accessToken })).status, 200);
  });

  it('writes no password, token or device code to its log', async () => {
    const out = svc.output();
    assert.match(out, /POST \/api\/auth\/login 200/);
    for (const s of [...secrets, 'vip-heslo', 'free-heslo', 'expired-heslo']) assert.ok(!out.includes(s), 'a secret reached the log');
  });
});

describe('short lifetimes', () => {
  let svc: RunningService;
  before(async () => { svc = await startService({ ACCESS_TOKEN_TTL_SEC: '1', DEVICE_CODE_TTL_SEC: '1' }); });
  after(async () => { await svc.stop(); });

  it('an access token expires; refresh gives a working one', async () => {
    const s = await login(svc);
    assert.equal((await svc.api('/api/auth/me', { token: s.accessToken })).status, 200);
    await sleep(1200);
    const expired = await svc.api('/api/auth/me', { token: s.accessToken });
    assert.equal(expired.status, 401);
    assert.equal(expired.body.error, 'token_expired');
    const fresh = await svc.api('/api/auth/refresh', { method: 'POST', body: { refreshToken: s.refreshToken } });
    assert.equal(fresh.status, 200);
    assert.equal((await svc.api('/api/auth/me', { token: fresh.body.accessToken })).status, 200);
  });

  it('a television code expires', async () => {
    const tv = await svc.api('/api/auth/device/code', { method: 'POST' });
    assert.equal(tv.status, 200, 'a television may ask without a body');
    await sleep(1200);
    const s = await login(svc);
    assert.equal((await svc.api('/api/auth/device/approve', { method: 'POST', token: s.accessToken, body: { userCode: tv.body.userCode } })).status, 404);
    const r = await svc.api('/api/auth/device/token', { method: 'POST', body: { deviceCode: tv.body.deviceCode } });
    assert.equal(r.body.error, 'expired_token');
  });
});
