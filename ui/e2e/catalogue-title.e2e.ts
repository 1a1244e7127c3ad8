// The title screen against the development service: seasons, episodes, streams and the hand-over
// to the watch screen, the sign-in and VIP gates, and the watchlist button.
import { test, expect, DEMO } from './fixtures';

async function episodeResume(service: string, token: string, titleId: number, episodeId: number): Promise<number> {
  const response = await fetch(`${service}/api/library/progress/${titleId}`, { headers: { Authorization: `Bearer ${token}` } });
  const body = (await response.json()) as { items: { episodeId: number | null; finished: boolean; positionSec: number }[] };
  const entry = body.items.find((i) => i.episodeId === episodeId && !i.finished);
  return entry ? entry.positionSec : 0;
}

test.describe.configure({ timeout: 120_000 });

test.describe('series', () => {
  test('season, filter, episode, streams and the watch address', async ({ page, service, signIn }, testInfo) => {
    const tokens = await signIn();
    await page.goto('/title/1');
    await expect(page.getByRole('heading', { level: 1, name: 'Daleký vlak' })).toBeVisible();
    await expect(page.getByText('3 sezón')).toBeVisible();
    await expect(page.getByRole('button', { name: '1. série' })).toHaveAttribute('aria-pressed', 'true');
    await expect(page.getByText('Vyber epizodu vlevo.')).toBeVisible();
    await expect(page.getByTestId('episode-counter')).toHaveText('10 z 10 epizod');
    await expect(page.getByLabel('Filtr epizod')).toHaveCount(0);

    // Season 2 has more than 12 episodes: the filter field appears and narrows the list.
    await page.getByRole('button', { name: '2. série' }).click();
    await expect(page.getByTestId('episode-counter')).toHaveText('16 z 16 epizod');
    await page.getByLabel('Filtr epizod').fill('3 - 5');
    await expect(page.getByTestId('episode-counter')).toHaveText('3 z 16 epizod');
    await expect(page.getByTestId('episode-list').locator('[data-episode]')).toHaveText([/^3/, /^4/, /^5/]);
    await page.getByLabel('Filtr epizod').fill('1');
    await expect(page.getByTestId('episode-list').locator('[data-episode]')).toHaveCount(8); // 1, 10–16

    // Season 3 tells about the episodes not searched yet, and clears the filter.
    await page.getByRole('button', { name: '3. série' }).click();
    await expect(page.getByTestId('episode-counter')).toHaveText('8 z 8 epizod');
    await expect(page.getByTestId('unsearched-note')).toContainText(/\d+ epizod(a)? ještě (nebylo|nebyla) prohledáno\. Doplní je npm run cli -- complete 2\./);

    // Season 1, episode 1 has stream 1.
    await page.getByRole('button', { name: '1. série' }).click();
    await page.getByTestId('episode-list').locator('[data-episode="1"]').click();
    await expect(page.getByRole('heading', { level: 2, name: 'Zdroje — 1×01' })).toBeVisible();
    const stream = page.locator('[data-stream-id="1"]');
    await expect(stream).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath('title-series.png') });

    const position = await episodeResume(service, tokens.accessToken, 1, 1);
    await stream.click();
    await expect(page).toHaveURL(/\/watch\?/);
    const url = new URL(page.url());
    const expected: [string, string][] = [['stream', '1'], ['title', '1'], ['episode', '1']];
    if (position > 30) expected.push(['t', String(Math.floor(position))]);
    expect([...url.searchParams.entries()]).toEqual(expected);
  });
});

test.describe('film', () => {
  test('lists nine streams with their labels under a count line; six streams have none', async ({ page, signIn }, testInfo) => {
    await signIn();
    await page.goto('/title/7');
    await expect(page.getByRole('heading', { level: 1, name: 'Tajná vlna' })).toBeVisible();
    await expect(page.getByRole('heading', { level: 2, name: 'Kde to přehrát' })).toBeVisible();
    await expect(page.getByTestId('stream-count')).toHaveText('9 zdrojů');
    const ids = await page.getByTestId('stream-list').locator('[data-stream-id]').evaluateAll((els) =>
      els.map((e) => Number(e.getAttribute('data-stream-id')))
    );
    expect(ids).toEqual([131, 132, 133, 134, 135, 136, 137, 138, 139]);
    const line = (id: number) => page.locator(`[data-stream-id="${id}"]`);
    await expect(line(131).locator('.quality')).toHaveText('4K');
    await expect(line(131).locator('.audio')).toHaveText('CZ dabing');
    await expect(line(132).locator('.audio')).toHaveText('zvuk EN');
    await expect(line(135).locator('.audio')).toHaveText('SK dabing');
    await expect(line(136)).toContainText('často nefunguje');
    await expect(line(133)).not.toContainText('často nefunguje');
    await expect(line(137).locator('.audio')).toHaveText('původní znění');
    await expect(line(138).locator('.audio')).toHaveText('zvuk neuveden');
    await expect(line(139).locator('.quality')).toHaveText('—');
    const height = await page.getByTestId('stream-list').evaluate((el) => el.getBoundingClientRect().height);
    expect(height).toBeLessThanOrEqual(26 * 16 + 1);
    await page.screenshot({ path: testInfo.outputPath('title-film.png') });

    await page.goto('/title/8');
    await expect(page.getByTestId('stream-list').locator('[data-stream-id]')).toHaveCount(6);
    await expect(page.getByTestId('stream-count')).toHaveCount(0);
  });

  test('a title that does not exist says so', async ({ page, signIn }) => {
    await signIn();
    await page.goto('/title/999999');
    await expect(page.getByText('Titul nenalezen.')).toBeVisible();
  });
});

test.describe('play gates', () => {
  test('without VIP the pick leads to /settings with the notification', async ({ page, signIn }) => {
    await signIn(DEMO.free);
    await page.goto('/title/10');
    await page.locator('[data-stream-id="146"]').click();
    await expect(page).toHaveURL(/\/settings$/);
    await expect(page.getByText('Tvůj Webshare účet nemá aktivní VIP — odkaz se nepodaří získat.')).toBeVisible();
    await expect(page.getByTestId('vip-line')).toContainText('Bez VIP — přehrávání nebude fungovat');
  });

  test('signed out (service unreachable at start, so no sign-in redirect) the pick leads to /settings', async ({ page }) => {
    // Only this page's health check fails: the frame stays offline and lets a signed-out user in.
    await page.route('**/health', (route) => route.abort());
    await page.goto('/title/10');
    await page.locator('[data-stream-id="146"]').click();
    await expect(page).toHaveURL(/\/settings$/);
    await expect(page.getByText('Nejdřív se přihlas svým Webshare účtem.')).toBeVisible();
  });
});

test.describe('watchlist', () => {
  test('adds a title and removes it again', async ({ page, service, signIn }, testInfo) => {
    // Title 10 is on no other test's list; its state is read first, since the demo account is shared.
    const tokens = await signIn();
    await page.goto('/title/10');
    const button = page.getByRole('button', { name: /^(Do seznamu|V seznamu)$/ });
    await expect(button).toBeVisible();
    if ((await button.textContent())!.includes('V seznamu')) {
      await button.click();
      await expect(page.getByRole('button', { name: 'Do seznamu', exact: true })).toBeVisible();
    }

    await page.getByRole('button', { name: 'Do seznamu', exact: true }).click();
    await expect(page.getByText('Přidáno do seznamu')).toBeVisible();
    await expect(page.getByRole('button', { name: 'V seznamu', exact: true })).toBeVisible();

    await page.getByRole('link', { name: 'Můj seznam' }).click();
    await expect(page).toHaveURL(/\/watchlist$/);
    await expect(page.getByTestId('title-grid').getByText('Přítel a stín', { exact: true })).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath('watchlist.png') });

    await page.getByTestId('title-grid').getByText('Přítel a stín', { exact: true }).click();
    await page.getByRole('button', { name: 'V seznamu', exact: true }).click();
    await expect(page.getByText('Odebráno ze seznamu')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Do seznamu', exact: true })).toBeVisible();

    await page.getByRole('link', { name: 'Můj seznam' }).click();
    await expect(page.getByRole('heading', { level: 1, name: 'Můj seznam' })).toBeVisible();
    await expect(page.getByText('Přítel a stín', { exact: true })).toHaveCount(0);

    const answer = await fetch(`${service}/api/library/watchlist`, { headers: { Authorization: `Bearer ${tokens.accessToken}` } });
    const list = (await answer.json()) as { items: { id: number }[] };
    expect(list.items.map((i) => i.id)).not.toContain(10);
  });

  test('signed out the screen asks for a sign-in and sends nothing', async ({ page }, testInfo) => {
    const asked: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/api/library/watchlist')) asked.push(r.url());
    });
    await page.route('**/health', (route) => route.abort());
    await page.goto('/watchlist');
    await expect(page.getByText('Seznam je vázaný na účet.')).toBeVisible();
    await expect(page.getByRole('link', { name: 'Přihlásit se' })).toHaveAttribute('href', '/settings');
    await page.screenshot({ path: testInfo.outputPath('watchlist-signed-out.png') });
    expect(asked).toEqual([]);
  });
});

test.describe('resume positions', () => {
  // demo.expired is a VIP account of its own here, so saved places do not meet other tests' lists.
  async function saveProgress(service: string, token: string, entry: { titleId: number; episodeId: number | null; positionSec: number; durationSec: number }) {
    const response = await fetch(`${service}/api/library/progress`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${token}` },
      body: JSON.stringify(entry)
    });
    expect(response.status).toBe(204);
  }

  test('a film resumes from its saved place; the note shows the minute', async ({ page, service, signIn }) => {
    const tokens = await signIn(DEMO.expired);
    await saveProgress(service, tokens.accessToken, { titleId: 8, episodeId: null, positionSec: 95.9, durationSec: 1000 });
    await page.goto('/title/8');
    await expect(page.getByText('Rozkoukáno na 1. minutě — přehrávání naváže.')).toBeVisible();
    const first = page.getByTestId('stream-list').locator('[data-stream-id]').first();
    const streamId = await first.getAttribute('data-stream-id');
    await first.click();
    await expect(page).toHaveURL(/\/watch\?/);
    expect([...new URL(page.url()).searchParams.entries()]).toEqual([['stream', streamId], ['title', '8'], ['t', '95']]);
  });

  test('episodes: watched bars, "Nerozkoukaná", and t only past 30 seconds', async ({ page, service, signIn }) => {
    const tokens = await signIn(DEMO.expired);
    await saveProgress(service, tokens.accessToken, { titleId: 1, episodeId: 1, positionSec: 950, durationSec: 1000 });
    await saveProgress(service, tokens.accessToken, { titleId: 1, episodeId: 2, positionSec: 30, durationSec: 1000 });
    await saveProgress(service, tokens.accessToken, { titleId: 1, episodeId: 3, positionSec: 30.5, durationSec: 1000 });
    await page.goto('/title/1');
    const entry = (n: number) => page.getByTestId('episode-list').locator(`[data-episode="${n}"]`);
    await expect(entry(1).locator('.fill')).toHaveAttribute('style', /width: 95%/);
    await expect(entry(2).locator('.fill')).toHaveAttribute('style', /width: 3%/);
    await expect(entry(4).locator('.fill')).toHaveCount(0);

    // Episode 1 is watched to 95 %, so the shortcut goes to episode 2.
    await page.getByRole('button', { name: /Nerozkoukaná/ }).click();
    await expect(page.getByRole('heading', { level: 2, name: 'Zdroje — 1×02' })).toBeVisible();
    await expect(entry(2)).toHaveAttribute('aria-pressed', 'true');
    const second = page.getByTestId('stream-list').locator('[data-stream-id]').first();
    const secondId = await second.getAttribute('data-stream-id');
    await second.click();
    await expect(page).toHaveURL(/\/watch\?/);
    expect([...new URL(page.url()).searchParams.entries()]).toEqual([['stream', secondId], ['title', '1'], ['episode', '2']]);

    await page.goBack();
    await entry(3).click();
    await expect(page.getByRole('heading', { level: 2, name: 'Zdroje — 1×03' })).toBeVisible();
    const third = page.getByTestId('stream-list').locator('[data-stream-id]').first();
    const thirdId = await third.getAttribute('data-stream-id');
    await third.click();
    await expect(page).toHaveURL(/\/watch\?/);
    expect([...new URL(page.url()).searchParams.entries()]).toEqual([['stream', thirdId], ['title', '1'], ['episode', '3'], ['t', '30']]);
  });
});
