import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { startTestService, type Answer, type Arrived, type TestService } from './testService';

let svc: TestService;
let api: typeof import('./api');

beforeAll(async () => {
  svc = await startTestService();
  vi.stubEnv('VITE_SERVICE_BASE_URL', svc.url);
  vi.resetModules();
  api = await import('./api');
});

afterAll(async () => {
  vi.unstubAllEnvs();
  await svc.close();
});

beforeEach(() => {
  localStorage.clear();
});

function tokens() {
  return [localStorage.getItem('tavlo.accessToken'), localStorage.getItem('tavlo.refreshToken')];
}

type ApiErrorT = InstanceType<typeof import('./api').ApiError>;

/** The failure of a request that has to fail. */
async function failure(outcome: Promise<unknown>): Promise<ApiErrorT> {
  try {
    await outcome;
  } catch (error) {
    return error as ApiErrorT;
  }
  throw new Error('the request was expected to fail');
}

function calls(path: string): Arrived[] {
  return svc.arrived.filter((a) => a.path === path);
}

describe('buildQuery', () => {
  it.each([
    [{ q: 'abc', limit: 50, anime: 'exclude' }, '?q=abc&limit=50&anime=exclude'],
    [{ type: undefined, sort: 'popular', genre: '' }, '?sort=popular'],
    [{}, ''],
    [{ a: null, b: undefined, c: '' }, ''],
    [{ available: true, minRating: 7.5, page: 2 }, '?available=true&minRating=7.5&page=2'],
    [{ available: false }, '?available=false'],
    [{ limit: 0 }, '?limit=0'],
    [{ q: 'a b&c=d/é' }, '?q=a+b%26c%3Dd%2F%C3%A9'],
    [{ genre: 'Sci-Fi & Fantasy' }, '?genre=Sci-Fi+%26+Fantasy']
  ])('%j gives "%s"', (params, query) => {
    expect(api.buildQuery(params as Record<string, string>)).toBe(query);
  });
});

describe('request status rules', () => {
  const table: { name: string; answer: Answer; result?: unknown; error?: { message: string; status: number; code?: string } }[] = [
    { name: 'a JSON success yields the parsed value', answer: { status: 200, body: { a: 1 } }, result: { a: 1 } },
    { name: 'a success with an empty body yields null', answer: { status: 200, text: '' }, result: null },
    // 204 with a body that is not JSON proves the body is never read.
    { name: '204 yields nothing without parsing', answer: { status: 204 }, result: undefined },
    {
      name: 'a failure with a JSON body carries its message and code',
      answer: { status: 403, body: { message: 'Nemáš VIP.', error: 'no_vip' } },
      error: { message: 'Nemáš VIP.', status: 403, code: 'no_vip' }
    },
    {
      name: 'a failure with a body without message reads "Chyba {status}"',
      answer: { status: 409, body: { error: 'conflict' } },
      error: { message: 'Chyba 409', status: 409, code: 'conflict' }
    },
    { name: 'a 500 with an empty body reads "Chyba 500" without a code', answer: { status: 500 }, error: { message: 'Chyba 500', status: 500 } },
    {
      name: 'a 401 without a stored refresh token fails at once',
      answer: { status: 401, body: { message: 'Nepřihlášen.' } },
      error: { message: 'Nepřihlášen.', status: 401 }
    }
  ];

  it.each(table)('$name', async ({ answer, result, error }) => {
    svc.script(() => answer);
    const outcome = api.request('/api/x');
    if (error) {
      const caught = await failure(outcome);
      expect(caught).toBeInstanceOf(api.ApiError);
      expect(caught.name).toBe('ApiError');
      expect({ message: caught.message, status: caught.status, code: caught.code }).toEqual({ code: undefined, ...error });
      expect('code' in caught).toBe(error.code !== undefined);
    } else {
      expect(await outcome).toEqual(result);
    }
    expect(calls('/api/auth/refresh')).toHaveLength(0);
  });

  it('an unreachable service fails with the network error and leaves the tokens alone', async () => {
    const { deadAddress } = await import('./testService');
    vi.stubEnv('VITE_SERVICE_BASE_URL', await deadAddress());
    vi.resetModules();
    const offline = await import('./api');
    vi.stubEnv('VITE_SERVICE_BASE_URL', svc.url);
    localStorage.setItem('tavlo.accessToken', 'A');
    localStorage.setItem('tavlo.refreshToken', 'R');
    const caught = await failure(offline.health());
    expect(caught).toBeInstanceOf(offline.ApiError);
    expect([caught.message, caught.status, caught.code]).toEqual(['Server není dostupný. Běží backend?', 0, 'network']);
    expect(tokens()).toEqual(['A', 'R']);
  });

  it('sends the bearer token only when auth is not false, and a JSON body with its content type', async () => {
    localStorage.setItem('tavlo.accessToken', 'ACCESS');
    svc.script(() => ({ status: 200, body: {} }));
    await api.request('/api/a');
    await api.request('/api/b', { auth: false, method: 'POST', body: { x: 1 } });
    const [a, b] = svc.arrived;
    expect(a.headers.authorization).toBe('Bearer ACCESS');
    expect(a.headers['content-type']).toBeUndefined();
    expect(a.headers.cookie).toBeUndefined();
    expect(b.headers.authorization).toBeUndefined();
    expect(b.method).toBe('POST');
    expect(b.headers['content-type']).toBe('application/json');
    expect(JSON.parse(b.body)).toEqual({ x: 1 });
  });
});

describe('token renewal', () => {
  /** Access token "old" is refused; "new" (from the refresh) is accepted. */
  function renewingService(refresh: Answer): void {
    svc.script((req) => {
      if (req.path === '/api/auth/refresh') return refresh;
      return req.headers.authorization === 'Bearer new' ? { status: 200, body: { path: req.path, body: req.body } } : { status: 401 };
    });
  }

  it('concurrent 401s share exactly one refresh and each request repeats once with the new token', async () => {
    localStorage.setItem('tavlo.accessToken', 'old');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    renewingService({ status: 200, body: { accessToken: 'new', refreshToken: 'R2' }, delayMs: 50 });

    const answers = await Promise.all([
      api.request('/api/one'),
      api.request('/api/two', { method: 'POST', body: { n: 2 } }),
      api.request('/api/three')
    ]);

    expect(answers).toEqual([
      { path: '/api/one', body: '' },
      { path: '/api/two', body: '{"n":2}' },
      { path: '/api/three', body: '' }
    ]);
    const refreshes = calls('/api/auth/refresh');
    expect(refreshes).toHaveLength(1);
    expect(JSON.parse(refreshes[0].body)).toEqual({ refreshToken: 'R1' });
    expect(refreshes[0].headers.authorization).toBeUndefined();
    for (const path of ['/api/one', '/api/two', '/api/three']) {
      expect(calls(path).map((c) => c.headers.authorization)).toEqual(['Bearer old', 'Bearer new']);
    }
    expect(tokens()).toEqual(['new', 'R2']);
  });

  it('a 401 after a finished refresh starts a fresh one with the then-stored token', async () => {
    localStorage.setItem('tavlo.accessToken', 'old');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    renewingService({ status: 200, body: { accessToken: 'new', refreshToken: 'R2' } });
    await api.request('/api/one');
    localStorage.setItem('tavlo.accessToken', 'old');
    await api.request('/api/two');
    expect(calls('/api/auth/refresh').map((c) => JSON.parse(c.body).refreshToken)).toEqual(['R1', 'R2']);
  });

  it('a 401 on the repeat fails with that 401 and keeps the renewed tokens', async () => {
    localStorage.setItem('tavlo.accessToken', 'old');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    svc.script((req) =>
      req.path === '/api/auth/refresh'
        ? { status: 200, body: { accessToken: 'new', refreshToken: 'R2' } }
        : { status: 401, body: { message: 'Pořád ne.' } }
    );
    const caught = await failure(api.request('/api/x'));
    expect([caught.message, caught.status]).toEqual(['Pořád ne.', 401]);
    expect(calls('/api/x')).toHaveLength(2);
    expect(calls('/api/auth/refresh')).toHaveLength(1);
    expect(tokens()).toEqual(['new', 'R2']);
  });

  it.each([
    { name: 'a refused refresh clears both tokens', refresh: { status: 401 } as Answer, after: [null, null] },
    { name: 'a refresh answered 500 clears both tokens', refresh: { status: 500 } as Answer, after: [null, null] },
    { name: 'an unanswered refresh keeps both tokens', refresh: { status: 0, drop: true } as Answer, after: ['old', 'R1'] },
    { name: 'an unreadable success keeps both tokens', refresh: { status: 200, text: 'not json' } as Answer, after: ['old', 'R1'] }
  ])('$name and fails with the first 401', async ({ refresh, after }) => {
    localStorage.setItem('tavlo.accessToken', 'old');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    svc.script((req) => (req.path === '/api/auth/refresh' ? refresh : { status: 401, body: { message: 'Token vypršel.' } }));
    const caught = await failure(api.request('/api/x'));
    expect(caught).toBeInstanceOf(api.ApiError);
    expect([caught.message, caught.status]).toEqual(['Token vypršel.', 401]);
    expect(calls('/api/x')).toHaveLength(1);
    expect(tokens()).toEqual(after);
  });

  it('applies to requests sent without auth too, such as login', async () => {
    localStorage.setItem('tavlo.accessToken', 'old');
    localStorage.setItem('tavlo.refreshToken', 'R1');
    svc.script((req) =>
      req.path === '/api/auth/refresh'
        ? { status: 200, body: { accessToken: 'new', refreshToken: 'R2' } }
        : { status: 401, body: { message: 'Špatné jméno nebo heslo.' } }
    );
    const caught = await failure(api.login('u', 'p'));
    expect(caught.message).toBe('Špatné jméno nebo heslo.');
    expect(calls('/api/auth/login').map((c) => c.headers.authorization)).toEqual([undefined, undefined]);
  });
});

describe('operations', () => {
  beforeEach(() => svc.script(() => ({ status: 200, body: {} })));

  it.each([
    ['streams of a film', () => api.streams(12), 'GET', '/api/title/12/streams'],
    ['streams of an episode', () => api.streams(12, 345), 'GET', '/api/title/12/streams?episodeId=345'],
    ['search with its query first', () => api.search('a b', { limit: 50, anime: 'exclude' }), 'GET', '/api/search?q=a+b&limit=50&anime=exclude'],
    ['browse', () => api.browse({ type: 'tv', sort: 'popular', available: true }), 'GET', '/api/browse?type=tv&sort=popular&available=true'],
    ['season', () => api.season(7, 2), 'GET', '/api/title/7/season/2'],
    ['revoke', () => api.revokeDevice('s-1'), 'DELETE', '/api/auth/sessions/s-1'],
    ['watchlist add', () => api.addToWatchlist(7), 'PUT', '/api/library/watchlist/7'],
    ['watchlist remove', () => api.removeFromWatchlist(7), 'DELETE', '/api/library/watchlist/7'],
    ['continue', () => api.continueWatching(), 'GET', '/api/library/continue'],
    ['title progress', () => api.titleProgress(7), 'GET', '/api/library/progress/7'],
    ['report', () => api.reportStream(5, false), 'POST', '/api/streams/5/report'],
    ['genres', () => api.genres(), 'GET', '/api/genres']
  ])('%s', async (_name, call, method, path) => {
    await call();
    expect(svc.arrived.map((a) => `${a.method} ${a.path}`)).toEqual([`${method} ${path}`]);
  });

  it('logout without a stored refresh token posts null and no Authorization header', async () => {
    localStorage.setItem('tavlo.accessToken', 'A');
    await api.logout();
    const [call] = svc.arrived;
    expect(call.path).toBe('/api/auth/logout');
    expect(JSON.parse(call.body)).toEqual({ refreshToken: null });
    expect(call.headers.authorization).toBeUndefined();
  });

  it('play sends one device UUID for the life of the installation, also across logouts', async () => {
    expect(localStorage.getItem('tavlo.deviceUuid')).toBeNull();
    await api.play(1);
    const uuid = localStorage.getItem('tavlo.deviceUuid');
    expect(uuid).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    api.TokenStore.set('A', 'R');
    await api.logout();
    await api.play(2);
    expect(svc.arrived.filter((a) => a.path.startsWith('/api/play/')).map((a) => JSON.parse(a.body).deviceUuid)).toEqual([uuid, uuid]);
  });

  it('login sends the names unchanged with the device name', async () => {
    await api.login(' demo ', ' heslo ');
    expect(JSON.parse(svc.arrived[0].body)).toEqual({ username: ' demo ', password: ' heslo ', deviceName: api.getDeviceName() });
  });
});

describe('getDeviceName', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120', 'TAVLO Desktop (Windows)'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'TAVLO Desktop (macOS)'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'TAVLO Desktop (Linux)'],
    ['Mozilla/5.0 (Windows NT 10.0) Linux-ish', 'TAVLO Desktop (Windows)'],
    ['SomethingElse/1.0', 'TAVLO Desktop']
  ])('%s gives %s', (ua, name) => {
    expect(api.getDeviceName(ua)).toBe(name);
  });
});
