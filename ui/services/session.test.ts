import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { deadAddress, startTestService, type Arrived, type TestService } from './testService';

let svc: TestService;
let mod: typeof import('./session.svelte');

const ME = { id: 1, username: 'demo.vip', vip: true, vipUntil: '2026-05-03T10:00:00', stale: false, devices: [{ id: 'd1' }] };

async function load(base: string): Promise<typeof import('./session.svelte')> {
  vi.stubEnv('VITE_SERVICE_BASE_URL', base);
  vi.resetModules();
  return import('./session.svelte');
}

beforeAll(async () => {
  svc = await startTestService();
  mod = await load(svc.url);
});

afterAll(async () => {
  vi.unstubAllEnvs();
  await svc.close();
});

beforeEach(() => localStorage.clear());

function tokens() {
  return [localStorage.getItem('tavlo.accessToken'), localStorage.getItem('tavlo.refreshToken')];
}

function route(req: Arrived) {
  return `${req.method} ${req.path}`;
}

describe('restore', () => {
  it('without stored tokens sends only the health check and ends signed out', async () => {
    svc.script(() => ({ status: 200, body: { ok: true } }));
    const session = new mod.SessionStore();
    expect(session.loading).toBe(true);
    await session.restore();
    expect(svc.arrived.map(route)).toEqual(['GET /health']);
    expect([session.loading, session.offline, session.user, session.isLoggedIn]).toEqual([false, false, null, false]);
  });

  it('with the service down ends offline, asks for nothing else and keeps the tokens', async () => {
    const offline = await load(await deadAddress());
    localStorage.setItem('tavlo.accessToken', 'A');
    localStorage.setItem('tavlo.refreshToken', 'R');
    const session = new offline.SessionStore();
    await session.restore();
    expect([session.loading, session.offline, session.user]).toEqual([false, true, null]);
    expect(tokens()).toEqual(['A', 'R']);
  });

  it('an unhealthy service counts as offline too', async () => {
    localStorage.setItem('tavlo.accessToken', 'A');
    svc.script(() => ({ status: 503 }));
    const session = new mod.SessionStore();
    await session.restore();
    expect(session.offline).toBe(true);
    expect(svc.arrived.map(route)).toEqual(['GET /health']);
    expect(tokens()).toEqual(['A', null]);
  });

  it('an expired access token with a good refresh token restores the sign-in silently', async () => {
    localStorage.setItem('tavlo.accessToken', 'expired');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    svc.script((req) => {
      if (req.path === '/health') return { status: 200, body: {} };
      if (req.path === '/api/auth/refresh') return { status: 200, body: { accessToken: 'fresh', refreshToken: 'R2' } };
      return req.headers.authorization === 'Bearer fresh' ? { status: 200, body: ME } : { status: 401 };
    });
    const session = new mod.SessionStore();
    await session.restore();
    expect(svc.arrived.map(route)).toEqual(['GET /health', 'GET /api/auth/me', 'POST /api/auth/refresh', 'GET /api/auth/me']);
    expect(tokens()).toEqual(['fresh', 'R2']);
    // Only the account fields are kept from the answer of `me`.
    expect(session.user).toEqual({ id: 1, username: 'demo.vip', vip: true, vipUntil: '2026-05-03T10:00:00', stale: false });
    expect([session.loading, session.isLoggedIn, session.canPlay, session.vipUntilLabel]).toEqual([false, true, true, '3. 5. 2026']);
  });

  it.each([
    { name: 'both tokens refused', me: { status: 401 }, refresh: { status: 401 } },
    { name: 'a server error from me', me: { status: 500 }, refresh: { status: 200, body: {} } }
  ])('$name ends signed out with both tokens removed', async ({ me, refresh }) => {
    localStorage.setItem('tavlo.accessToken', 'A');
    localStorage.setItem('tavlo.refreshToken', 'R');
    svc.script((req) => (req.path === '/health' ? { status: 200 } : req.path === '/api/auth/refresh' ? refresh : me));
    const session = new mod.SessionStore();
    await session.restore();
    expect(tokens()).toEqual([null, null]);
    expect([session.loading, session.offline, session.user]).toEqual([false, false, null]);
  });
});

describe('login and logout', () => {
  it('login stores the tokens before the user and keeps the user whole', async () => {
    const user = { id: 2, username: 'demo.free', vip: false, stale: false };
    svc.script(() => ({ status: 200, body: { accessToken: 'A', refreshToken: 'R', user } }));
    const session = new mod.SessionStore();
    const order: string[] = [];
    const realSetItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      order.push(key);
      realSetItem.call(this, key, value);
    });
    vi.spyOn(session, 'user', 'set').mockImplementation(() => order.push('user'));
    await session.login('demo.free', 'free-heslo');
    vi.restoreAllMocks();
    expect(order).toEqual(['tavlo.accessToken', 'tavlo.refreshToken', 'user']);
    expect(tokens()).toEqual(['A', 'R']);
    await session.login('demo.free', 'free-heslo');
    expect(session.user).toEqual(user);
    expect([session.isLoggedIn, session.canPlay, session.vipUntilLabel]).toEqual([true, false, null]);
  });

  it('a refused login passes the ApiError on and changes nothing', async () => {
    localStorage.setItem('tavlo.accessToken', 'old');
    svc.script(() => ({ status: 401, body: { message: 'Špatné jméno nebo heslo.', error: 'invalid_credentials' } }));
    const session = new mod.SessionStore();
    await expect(session.login('x', 'y')).rejects.toMatchObject({ name: 'ApiError', message: 'Špatné jméno nebo heslo.' });
    expect(session.user).toBeNull();
    expect(tokens()).toEqual(['old', null]);
  });

  it('logout tells the service with the refresh token, then clears everything', async () => {
    svc.script((req) => (req.path === '/api/auth/login' ? { status: 200, body: { accessToken: 'A', refreshToken: 'R', user: ME } } : { status: 204 }));
    const session = new mod.SessionStore();
    await session.login('demo.vip', 'vip-heslo');
    await session.logout();
    const call = svc.arrived.find((a) => a.path === '/api/auth/logout')!;
    expect(JSON.parse(call.body)).toEqual({ refreshToken: 'R' });
    expect(tokens()).toEqual([null, null]);
    expect(session.user).toBeNull();
  });

  it('logout without a network still signs out locally', async () => {
    const offline = await load(await deadAddress());
    localStorage.setItem('tavlo.accessToken', 'A');
    localStorage.setItem('tavlo.refreshToken', 'R');
    const session = new offline.SessionStore();
    session.user = { id: 1, username: 'x', vip: true, stale: false };
    await session.logout();
    expect(session.user).toBeNull();
    expect(tokens()).toEqual([null, null]);
  });

  it('refresh replaces the user on success and keeps it on failure', async () => {
    const session = new mod.SessionStore();
    session.user = { id: 1, username: 'old', vip: false, stale: false };
    svc.script(() => ({ status: 200, body: { ...ME, username: 'new' } }));
    await session.refresh();
    expect(session.user?.username).toBe('new');
    expect(session.user).not.toHaveProperty('devices');
    svc.script(() => ({ status: 500 }));
    await session.refresh();
    expect(session.user?.username).toBe('new');
  });
});
