import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startService, type RunningService } from './helpers.ts';

const SUMMARY_KEYS = ['anime', 'backdrop', 'genres', 'id', 'imdbId', 'originalTitle', 'poster', 'rating', 'runtime', 'streamCount', 'title', 'type', 'year'];

describe('catalogue', () => {
  let svc: RunningService;
  before(async () => { svc = await startService(); });
  after(async () => { await svc.stop(); });

  it('answers health', async () => {
    assert.equal((await svc.api('/health')).status, 200);
  });

  it('lists TitleSummary records with total and hasMore', async () => {
    const r = await svc.api('/api/browse?limit=5');
    assert.equal(r.status, 200);
    assert.equal(r.body.items.length, 5);
    assert.equal(r.body.total, 320);
    assert.equal(r.body.hasMore, true);
    for (const t of r.body.items) assert.deepEqual(Object.keys(t).sort(), SUMMARY_KEYS);
  });

  it('pages without gaps or repeats', async () => {
    const all = (await svc.api('/api/browse?type=tv&limit=100&sort=title')).body;
    const ids: number[] = [];
    for (let page = 1; ; page++) {
      const r = (await svc.api(`/api/browse?type=tv&limit=40&page=${page}&sort=title`)).body;
      ids.push(...r.items.map((t: any) => t.id));
      assert.equal(r.total, all.total);
      if (!r.hasMore) break;
    }
    assert.equal(ids.length, all.total);
    assert.equal(new Set(ids).size, ids.length);
    assert.deepEqual(ids.slice(0, 100), all.items.map((t: any) => t.id));
  });

  const filters: [string, string, (t: any) => boolean][] = [
    ['type movie', 'type=movie', (t) => t.type === 'movie'],
    ['type tv', 'type=tv', (t) => t.type === 'tv'],
    ['available', 'available=true', (t) => t.streamCount > 0],
    ['anime only', 'anime=only', (t) => t.anime === true],
    ['anime excluded', 'anime=exclude', (t) => t.anime === false],
    ['min rating', 'minRating=7.5', (t) => t.rating >= 7.5],
    ['genre', `genre=${encodeURIComponent('Válečný')}`, (t) => t.genres.includes('Válečný')],
    ['combined', 'type=movie&available=true&anime=exclude', (t) => t.type === 'movie' && t.streamCount > 0 && !t.anime],
  ];
  for (const [name, query, holds] of filters) {
    it(`filters: ${name}`, async () => {
      const r = (await svc.api(`/api/browse?${query}&limit=100`)).body;
      assert.ok(r.items.length > 0, 'the demo catalogue has matches');
      assert.ok(r.total < 320 || query === 'available=false');
      for (const t of r.items) assert.ok(holds(t), `${t.id} does not match ${query}`);
    });
  }

  it('counts unavailable titles when available is false', async () => {
    const any = (await svc.api('/api/browse?available=false&limit=1')).body.total;
    const only = (await svc.api('/api/browse?available=true&limit=1')).body.total;
    assert.equal(any, 320);
    assert.ok(only < any);
  });

  const sorts: [string, (a: any, b: any) => boolean][] = [
    ['rating', (a, b) => (a.rating ?? -1) >= (b.rating ?? -1)],
    ['newest', (a, b) => (a.year ?? 0) >= (b.year ?? 0)],
    ['title', (a, b) => a.title.localeCompare(b.title, 'cs', { sensitivity: 'base', numeric: true }) <= 0],
  ];
  for (const [sort, ordered] of sorts) {
    it(`sorts by ${sort}`, async () => {
      const items = (await svc.api(`/api/browse?sort=${sort}&limit=100`)).body.items;
      for (let i = 1; i < items.length; i++) assert.ok(ordered(items[i - 1], items[i]), `${sort}: ${items[i - 1].id} before ${items[i].id}`);
    });
  }

  it('sorts by popularity by default and keeps the order stable', async () => {
    const a = (await svc.api('/api/browse?limit=20')).body.items.map((t: any) => t.id);
    const b = (await svc.api('/api/browse?sort=popular&limit=20')).body.items.map((t: any) => t.id);
    assert.deepEqual(a, b);
  });

  const searches: [string, number][] = [
    ['dalekY VLAK', 1], // without diacritics, any case
    ['Daleký vlak', 1],
    ['distant train', 1], // original title
    ['draci slzy', 2],
    ['ryuu', 2],
    ['tajna vlna', 7],
  ];
  for (const [q, id] of searches) {
    it(`finds "${q}"`, async () => {
      const r = await svc.api(`/api/search?q=${encodeURIComponent(q)}&limit=50`);
      assert.equal(r.status, 200);
      assert.ok(r.body.items.some((t: any) => t.id === id), JSON.stringify(r.body.items.map((t: any) => t.title)));
    });
  }

  it('search: limit, anime exclusion, wildcards taken literally, empty text', async () => {
    assert.equal((await svc.api('/api/search?q=a&limit=3')).body.items.length, 3);
    const anime = await svc.api('/api/search?q=ryuu&anime=exclude');
    assert.deepEqual(anime.body.items, []);
    assert.deepEqual((await svc.api('/api/search?q=%25')).body.items, []);
    assert.deepEqual((await svc.api('/api/search?q=_')).body.items, []);
    assert.deepEqual((await svc.api('/api/search?q=%20%20')).body.items, []);
  });

  it('title 7: a film with nine streams', async () => {
    const t = (await svc.api('/api/title/7')).body;
    assert.equal(t.type, 'movie');
    assert.equal(t.streamCount, 9);
    assert.deepEqual(t.seasons, []);
    assert.equal(t.inWatchlist, false);
    assert.equal(t.progress, null);
    assert.match(t.poster, /^http:\/\/127\.0\.0\.1:\d+\/poster\/medium\/7\.svg$/);
    const streams = (await svc.api('/api/title/7/streams')).body.streams;
    assert.deepEqual(streams.map((s: any) => s.id), [131, 132, 133, 134, 135, 136, 137, 138, 139]);
    assert.deepEqual(Object.keys(streams[0]).sort(),
      ['audioLangs', 'dualAudio', 'failCount', 'filename', 'hdr', 'height', 'id', 'langExplicit', 'okCount', 'size', 'subLangs', 'videoCodec']);
    assert.deepEqual(streams.map((s: any) => s.height), [2160, 2160, 1080, 1080, 1080, 1080, 720, 720, null]);
    const failing = streams.find((s: any) => s.id === 136);
    assert.ok(failing.failCount > 2 && failing.okCount === 0);
    assert.equal(streams.find((s: any) => s.id === 137).langExplicit, true);
  });

  it('title 1: a series with seasons, a long season, unsearched and empty episodes', async () => {
    const t = (await svc.api('/api/title/1')).body;
    assert.equal(t.type, 'tv');
    assert.equal(t.seasonCount, 3);
    assert.deepEqual(t.seasons, [{ season: 1 }, { season: 2 }, { season: 3 }]);
    const s2 = (await svc.api('/api/title/1/season/2')).body.episodes;
    assert.equal(s2.length, 16);
    assert.deepEqual(s2.map((e: any) => e.episode), Array.from({ length: 16 }, (_, i) => i + 1));
    const s3 = (await svc.api('/api/title/1/season/3')).body.episodes;
    assert.deepEqual(s3.map((e: any) => [e.indexed, e.streamCount > 0]).slice(1, 3), [[true, false], [true, false]]);
    assert.deepEqual(s3.slice(5).map((e: any) => [e.id, e.indexed, e.streamCount]), [[32, false, 0], [33, false, 0], [34, false, 0]]);
    const withStreams = s2.find((e: any) => e.streamCount > 0);
    const streams = (await svc.api(`/api/title/1/streams?episodeId=${withStreams.id}`)).body.streams;
    assert.equal(streams.length, withStreams.streamCount);
  });

  it('stable titles keep their shape', async () => {
    const shapes: [number, (t: any) => boolean][] = [
      [2, (t) => t.type === 'tv' && t.anime],
      [3, (t) => t.type === 'movie' && t.streamCount === 0],
      [4, (t) => t.type === 'movie' && t.anime && t.streamCount === 3],
      [8, (t) => t.type === 'movie' && t.streamCount === 6],
      [9, (t) => t.type === 'tv' && t.streamCount === 0],
      [10, (t) => t.type === 'movie' && t.streamCount === 1],
      [29, (t) => t.poster === null && t.backdrop === null],
    ];
    for (const [id, ok] of shapes) assert.ok(ok((await svc.api(`/api/title/${id}`)).body), `title ${id}`);
  });

  it('lists genres in the service order', async () => {
    const g = (await svc.api('/api/genres')).body.genres;
    assert.equal(g[0].genre, 'Akční');
    assert.ok(g.some((x: any) => x.genre === 'Sci-Fi'));
    assert.deepEqual(Object.keys(g[0]), ['genre']);
  });

  it('draws pictures at both address forms and every size', async () => {
    const cases: [string, number][] = [
      ['/t/p/w342/tavlo-8-poster.svg', 342], ['/t/p/w500/tavlo-8-backdrop.svg', 500], ['/t/p/w780/tavlo-8-poster.svg', 780],
      ['/poster/small/7.svg', 342], ['/poster/medium/7.svg', 500], ['/backdrop/large/7.svg', 780],
    ];
    for (const [path, width] of cases) {
      const res = await fetch(svc.base + path);
      assert.equal(res.status, 200, path);
      assert.match(res.headers.get('content-type')!, /^image\/svg\+xml/);
      const svg = await res.text();
      assert.match(svg, new RegExp(`^<svg [^>]*width="${width}"`));
    }
    assert.match(await (await fetch(svc.base + '/poster/medium/7.svg')).text(), /Tajná/);
    for (const bad of ['/t/p/w999/tavlo-8-poster.svg', '/t/p/w342/other.svg', '/poster/huge/7.svg', '/cover/small/7.svg', '/poster/small/29.svg', '/poster/small/99999.svg']) {
      assert.equal((await fetch(svc.base + bad)).status, 404, bad);
    }
  });

  const refused: [string, number, string][] = [
    ['/api/browse?limit=abc', 400, 'invalid_request'],
    ['/api/browse?limit=0', 400, 'invalid_request'],
    ['/api/browse?limit=101', 400, 'invalid_request'],
    ['/api/browse?page=-1', 400, 'invalid_request'],
    ['/api/browse?type=film', 400, 'invalid_request'],
    ['/api/browse?sort=random', 400, 'invalid_request'],
    ['/api/browse?available=1', 400, 'invalid_request'],
    ['/api/browse?anime=yes', 400, 'invalid_request'],
    ['/api/browse?minRating=11', 400, 'invalid_request'],
    ['/api/browse?type=movie&type=tv', 400, 'invalid_request'],
    ['/api/search', 400, 'invalid_request'],
    ['/api/search?q=a&anime=only', 400, 'invalid_request'],
    ['/api/title/abc', 400, 'invalid_request'],
    ['/api/title/0', 400, 'invalid_request'],
    ['/api/title/99999', 404, 'not_found'],
    ['/api/title/7/season/1', 404, 'not_found'],
    ['/api/title/1/season/9', 404, 'not_found'],
    ['/api/title/1/streams', 400, 'invalid_request'],
    ['/api/title/7/streams?episodeId=11', 404, 'not_found'],
    ['/api/title/1/streams?episodeId=x', 400, 'invalid_request'],
    ['/api/nothing', 404, 'not_found'],
  ];
  it('refuses bad requests with a Czech ErrorBody', async () => {
    for (const [path, status, code] of refused) {
      const r = await svc.api(path);
      assert.equal(r.status, status, path);
      assert.equal(r.body.error, code, path);
      assert.match(r.body.message, /^\p{Lu}.+\.$/u, path);
    }
  });

  it('refuses a bad bearer token on a catalogue read, so the client refreshes', async () => {
    const r = await svc.api('/api/browse', { token: 'not-a-token' });
    assert.equal(r.status, 401);
    assert.equal(r.body.error, 'invalid_token');
  });
});
