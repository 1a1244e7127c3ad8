// Answers that come back late must not fill the screen of a newer choice. The browser holds one
// chosen request back (the only stand-in here: it provokes the late answer), everything else is real.
import type { Page, Route } from '@playwright/test';
import { test, expect } from './fixtures';

test.describe.configure({ timeout: 120_000 });

/** Holds back requests whose address matches until `release` is called. */
async function holdBack(page: Page, match: (url: URL) => boolean) {
  const held: Route[] = [];
  await page.route(
    (url) => match(url),
    (route) => {
      held.push(route);
    }
  );
  return {
    async release() {
      await expect.poll(() => held.length).toBeGreaterThan(0);
      for (const route of held.splice(0)) await route.continue();
    }
  };
}

async function titlesOf(service: string, query: string): Promise<string[]> {
  const body = (await (await fetch(`${service}/api/browse?${query}`)).json()) as { items: { title: string }[] };
  return body.items.map((t) => t.title);
}

const captions = (page: Page) => page.getByTestId('title-grid').locator('a .caption').allTextContents();

test('browse: a late first page or further page never fills the list of a newer query', async ({ page, service, signIn }) => {
  await signIn();
  await page.goto('/browse?type=tv');
  await expect(page.getByTestId('title-grid').locator('a')).toHaveCount(40);

  // A further page held back while the sort changes: it must not be appended to the new list.
  const morePage = await holdBack(page, (u) => u.pathname === '/api/browse' && u.searchParams.get('page') === '2');
  await page.getByRole('button', { name: 'Načíst další' }).click();
  await expect(page.getByRole('button', { name: 'Načítám…' })).toBeDisabled();
  await page.getByLabel('Řazení').selectOption('title');
  const byTitle = await titlesOf(service, 'type=tv&sort=title&available=true&anime=exclude&limit=40&page=1');
  await expect.poll(() => captions(page)).toEqual(byTitle);
  const late = page.waitForResponse((r) => r.url().includes('page=2'));
  await morePage.release();
  await late;
  await expect(page.getByRole('button', { name: 'Načíst další' })).toBeEnabled();
  expect(await captions(page)).toEqual(byTitle);

  // A first page held back, then another sort: the held answer arrives last and is dropped.
  const ratingPage = await holdBack(page, (u) => u.pathname === '/api/browse' && u.searchParams.get('sort') === 'rating');
  await page.getByLabel('Řazení').selectOption('rating');
  await page.getByLabel('Řazení').selectOption('newest');
  const byNewest = await titlesOf(service, 'type=tv&sort=newest&available=true&anime=exclude&limit=40&page=1');
  await expect.poll(() => captions(page)).toEqual(byNewest);
  const lateRating = page.waitForResponse((r) => r.url().includes('sort=rating'));
  await ratingPage.release();
  await lateRating;
  await page.waitForTimeout(300); // let the page handle the late answer before looking again
  expect(await captions(page)).toEqual(byNewest);
});

test('search: a late answer never replaces a newer one', async ({ page, signIn }) => {
  await signIn();
  await page.goto('/');
  const first = await holdBack(page, (u) => u.pathname === '/api/search' && u.searchParams.get('q') === 'tajna vlna');
  const field = page.getByPlaceholder('Hledat film nebo seriál…');
  await field.fill('tajna vlna');
  await field.press('Enter');
  await expect(page).toHaveURL(/q=tajna/);
  await field.fill('daleky vlak');
  await field.press('Enter');
  await expect(page.getByTestId('search-count')).toHaveText(/výsledků pro „daleky vlak"$/);
  const late = page.waitForResponse((r) => r.url().includes('/api/search') && r.url().includes('tajna'));
  await first.release();
  await late;
  await page.waitForTimeout(300);
  await expect(page.getByTestId('search-count')).toHaveText(/výsledků pro „daleky vlak"$/);
  await expect(page.getByTestId('title-grid').getByText('Tajná vlna', { exact: true })).toHaveCount(0);
  await expect(page.getByTestId('title-grid').getByText('Daleký vlak', { exact: true })).toBeVisible();
});

test('title: the stream list shows the selected episode whatever order the answers come in', async ({ page, service, signIn }) => {
  await signIn();
  const streamIds = async (episodeId: number) => {
    const body = (await (await fetch(`${service}/api/title/1/streams?episodeId=${episodeId}`)).json()) as { streams: { id: number }[] };
    return body.streams.map((s) => s.id);
  };
  const [ofFirst, ofSecond] = [await streamIds(1), await streamIds(2)];
  expect(ofSecond.length).toBeGreaterThan(0);
  expect(ofSecond).not.toEqual(ofFirst);

  await page.goto('/title/1');
  const firstEpisode = await holdBack(page, (u) => u.pathname === '/api/title/1/streams' && u.searchParams.get('episodeId') === '1');
  await page.getByTestId('episode-list').locator('[data-episode="1"]').click();
  await page.getByTestId('episode-list').locator('[data-episode="2"]').click();
  await expect(page.getByRole('heading', { level: 2, name: 'Zdroje — 1×02' })).toBeVisible();
  const shown = () =>
    page.getByTestId('stream-list').locator('[data-stream-id]').evaluateAll((els) => els.map((e) => Number(e.getAttribute('data-stream-id'))));
  await expect.poll(shown).toEqual(ofSecond);
  const late = page.waitForResponse((r) => r.url().includes('episodeId=1'));
  await firstEpisode.release();
  await late;
  await page.waitForTimeout(300);
  expect(await shown()).toEqual(ofSecond);

  // A season chip drops the episode and its streams; a late answer for the season left behind is dropped.
  const secondSeason = await holdBack(page, (u) => u.pathname === '/api/title/1/season/2');
  await page.getByRole('button', { name: '2. série' }).click();
  await expect(page.getByText('Vyber epizodu vlevo.')).toBeVisible();
  await page.getByRole('button', { name: '3. série' }).click();
  await expect(page.getByTestId('episode-counter')).toHaveText('8 z 8 epizod');
  const lateSeason = page.waitForResponse((r) => r.url().endsWith('/api/title/1/season/2'));
  await secondSeason.release();
  await lateSeason;
  await page.waitForTimeout(300);
  await expect(page.getByTestId('episode-counter')).toHaveText('8 z 8 epizod');
  await expect(page.getByRole('button', { name: '3. série' })).toHaveAttribute('aria-pressed', 'true');
});
