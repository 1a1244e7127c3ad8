import { test, expect, DEMO, apiLogin, storeTokens } from './fixtures';

interface Summary {
  id: number;
  title: string;
  poster?: string | null;
}

async function browse(service: string, query: string): Promise<Summary[]> {
  const response = await fetch(`${service}/api/browse?${query}`);
  expect(response.ok).toBe(true);
  return ((await response.json()) as { items: Summary[] }).items;
}

const ROWS = [
  { heading: 'Populární teď', query: 'available=true&anime=exclude&limit=20&sort=popular', all: '/browse' },
  { heading: 'Filmy', query: 'available=true&anime=exclude&limit=20&type=movie&sort=popular', all: '/browse?type=movie' },
  { heading: 'Seriály', query: 'available=true&anime=exclude&limit=20&type=tv&sort=popular', all: '/browse?type=tv' },
  { heading: 'Nejlépe hodnocené', query: 'available=true&anime=exclude&limit=20&sort=rating&minRating=7.5', all: '/browse?sort=rating' },
  { heading: 'Nově přidané', query: 'available=true&anime=exclude&limit=20&sort=newest', all: '/browse?sort=newest' }
];

test.describe('home screen', () => {
  test('shows the hero and the catalogue rows of the demo catalogue with their posters', async ({ page, service, signIn }) => {
    await signIn(DEMO.vip);
    const answers = await Promise.all(ROWS.map((row) => browse(service, row.query)));
    const expected = ROWS.filter((_, i) => answers[i].length > 0);
    expect(expected.length).toBeGreaterThan(0);

    await page.goto('/');
    const hero = answers[0][0] ?? answers[1][0];
    await expect(page.getByRole('heading', { level: 1, name: hero.title })).toBeVisible();
    await expect(page.getByRole('link', { name: /Přehrát/ })).toHaveAttribute('href', `/title/${hero.id}`);
    await expect(page.getByRole('link', { name: 'Více informací' })).toHaveAttribute('href', `/title/${hero.id}`);

    const headings = page.getByRole('heading', { level: 2 });
    await expect(headings.filter({ hasNotText: 'Pokračovat v přehrávání' })).toHaveText(expected.map((r) => r.heading));

    for (const [i, row] of ROWS.entries()) {
      if (answers[i].length === 0) continue;
      const section = page.getByRole('region', { name: row.heading, exact: true });
      await expect(section.getByRole('link', { name: 'Zobrazit vše' })).toHaveAttribute('href', row.all);
      await expect(section.locator('a.title-card')).toHaveCount(answers[i].length);
      await expect(section.locator('a.title-card').first()).toHaveAttribute('href', `/title/${answers[i][0].id}`);
    }

    // The first card's poster is really loaded from the service, in the medium size.
    const first = page.getByRole('region', { name: expected[0].heading, exact: true }).locator('a.title-card img').first();
    await expect(first).toHaveAttribute('src', new RegExp(`^${service.replace(/[.]/g, '\\.')}/.*(medium|w500)/`));
    await expect.poll(() => first.evaluate((img: HTMLImageElement) => img.complete && img.naturalWidth > 0)).toBe(true);
    await expect(first).toHaveCSS('opacity', '1');
  });

  test('the paging buttons appear only where the row can move, and a click moves by a page', async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    await page.goto('/');
    const row = page.getByRole('region', { name: 'Populární teď', exact: true });
    const strip = row.locator('.scroll-row');
    await expect(row.locator('a.title-card').first()).toBeVisible();
    await expect(row.getByRole('button', { name: 'Posunout doleva' })).toHaveCount(0);
    const right = row.getByRole('button', { name: 'Posunout doprava' });
    await expect(right).toHaveCount(1);

    const width = await strip.evaluate((el) => el.clientWidth);
    await strip.hover();
    await right.click();
    await expect.poll(() => strip.evaluate((el) => el.scrollLeft)).toBeGreaterThan(0);
    // Snapping may settle the strip on a card edge near the page distance.
    await expect.poll(() => strip.evaluate((el) => el.scrollLeft), { timeout: 5000 }).toBeGreaterThan((width - 96) * 0.7);
    await expect(row.getByRole('button', { name: 'Posunout doleva' })).toHaveCount(1);
  });

  test('switching Anime on adds the Anime row at the end', async ({ page, service, signIn }) => {
    await signIn(DEMO.vip);
    const anime = await browse(service, 'available=true&anime=only&limit=20');
    test.skip(anime.length === 0, 'the demo catalogue has no anime title');
    await page.goto('/settings');
    await page.getByRole('checkbox', { name: /^Zobrazovat anime/ }).check();
    await page.getByRole('navigation', { name: 'Hlavní navigace' }).getByRole('link', { name: 'Domů' }).click();
    const headings = page.getByRole('heading', { level: 2 });
    await expect(headings.last()).toHaveText('Anime');
    const section = page.getByRole('region', { name: 'Anime', exact: true });
    await expect(section.getByRole('link', { name: 'Zobrazit vše' })).toHaveAttribute('href', '/browse?anime=only');
    await expect(section.locator('a.title-card')).toHaveCount(anime.length);
  });

  test('a failing catalogue request shows the empty-catalogue text while the continue row is asked for on its own', async ({ page, service }) => {
    await page.route(`${service}/api/browse?**`, (route) => route.fulfill({ status: 500, body: '' }));
    const continueCalls: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/api/library/continue')) continueCalls.push(r.url());
    });
    // A user without VIP, signed in with tokens that the real service accepts.
    const login = await fetch(`${service}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ ...DEMO.free, deviceName: 'e2e' })
    });
    const tokens = (await login.json()) as { accessToken: string; refreshToken: string };
    await page.addInitScript((t) => {
      localStorage.setItem('tavlo.accessToken', t.accessToken);
      localStorage.setItem('tavlo.refreshToken', t.refreshToken);
    }, tokens);
    await page.goto('/');
    await expect(page.getByText('Katalog je prázdný')).toBeVisible();
    await expect(page.getByText('npm run cli -- sync:all')).toBeVisible();
    await expect(page.getByRole('heading', { level: 1 })).toHaveCount(0);
    expect(continueCalls.length).toBe(1);
  });

  test('the continue row stands above the catalogue rows with the share watched as a bar', async ({ page, service }) => {
    // The account whose file-host sign-in lapsed is the one other tests leave without progress.
    const tokens = await apiLogin(service, DEMO.expired);
    const [film] = await browse(service, 'available=true&anime=exclude&limit=20&type=movie&sort=popular');
    const saved = await fetch(`${service}/api/library/progress`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${tokens.accessToken}` },
      body: JSON.stringify({ titleId: film.id, episodeId: null, positionSec: 600, durationSec: 2400 })
    });
    expect(saved.ok).toBe(true);
    const answer = await fetch(`${service}/api/library/continue`, { headers: { Authorization: `Bearer ${tokens.accessToken}` } });
    const entries = ((await answer.json()) as { items: { id: number; percent: number }[] }).items;
    const entry = entries.find((e) => e.id === film.id)!;
    expect(entry).toBeTruthy();

    await storeTokens(page, tokens);
    await page.goto('/');
    const headings = page.getByRole('heading', { level: 2 });
    await expect(headings.first()).toHaveText('Pokračovat v přehrávání');
    await expect(headings.nth(1)).toHaveText('Populární teď');
    const row = page.getByRole('region', { name: 'Pokračovat v přehrávání' });
    await expect(row.getByRole('link', { name: 'Zobrazit vše' })).toHaveCount(0);
    await expect(row.locator('a.title-card')).toHaveCount(entries.length);
    const card = row.locator(`a.title-card[href="/title/${film.id}"]`);
    await expect(card.locator('.fill')).toHaveAttribute('style', new RegExp(`width: ${Math.min(entry.percent, 100)}%`));
    await expect(card.locator('.rating')).toHaveCount(0);
    await expect(card.getByText('nedostupné')).toHaveCount(0);
  });
});
