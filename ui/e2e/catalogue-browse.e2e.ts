// Browse and search against the development service: filters live in the address, pages of 40,
// and a search typed without diacritics.
import { test, expect } from './fixtures';

async function serviceTitles(service: string, query: string): Promise<{ titles: string[]; total: number; hasMore: boolean }> {
  const response = await fetch(`${service}/api/browse?${query}`);
  expect(response.ok).toBe(true);
  const body = (await response.json()) as { items: { title: string }[]; total: number; hasMore: boolean };
  return { titles: body.items.map((t) => t.title), total: body.total, hasMore: body.hasMore };
}

const captions = (page: import('@playwright/test').Page) =>
  page.getByTestId('title-grid').locator('a .caption').allTextContents();

test.describe.configure({ timeout: 120_000 });

test.describe('browse screen', () => {
  test('filters, pages and reopens the address', async ({ page, service, signIn }, testInfo) => {
    await signIn();
    await page.goto('/browse?type=movie');
    await expect(page.getByRole('heading', { level: 1, name: 'Filmy' })).toBeVisible();

    // The first page is the service's first page of the effective query.
    const first = await serviceTitles(service, 'type=movie&sort=popular&available=true&anime=exclude&limit=40&page=1');
    await expect(page.getByTestId('title-grid').locator('a')).toHaveCount(40);
    expect(await captions(page)).toEqual(first.titles);
    const grouped = new Intl.NumberFormat('cs-CZ').format(first.total);
    await expect(page.getByTestId('browse-total')).toHaveText(`${grouped} titulů`);
    await expect(page.getByRole('button', { name: 'Zrušit filtry' })).toHaveCount(0);

    // A sort is a new history entry; the list follows it.
    await page.getByLabel('Řazení').selectOption('rating');
    await expect(page).toHaveURL(/\/browse\?type=movie&sort=rating$/);
    const byRating = await serviceTitles(service, 'type=movie&sort=rating&available=true&anime=exclude&limit=40&page=1');
    await expect.poll(() => captions(page)).toEqual(byRating.titles);
    await expect(page.getByRole('button', { name: 'Zrušit filtry' })).toBeVisible();

    // Next page: 40 more, in the service's order.
    expect(byRating.hasMore).toBe(true);
    const second = await serviceTitles(service, 'type=movie&sort=rating&available=true&anime=exclude&limit=40&page=2');
    await page.getByRole('button', { name: 'Načíst další' }).click();
    await expect(page.getByTestId('title-grid').locator('a')).toHaveCount(40 + second.titles.length);
    expect(await captions(page)).toEqual([...byRating.titles, ...second.titles]);

    // A genre, and "Jen dostupné" off: both written to the address.
    const genreSelect = page.getByLabel('Žánr');
    await expect(genreSelect.locator('option').first()).toHaveText('Všechny žánry');
    const genre = (await genreSelect.locator('option').nth(1).textContent())!.trim();
    await genreSelect.selectOption(genre);
    // Toggled from the keyboard: the new address keeps the focus on the checkbox.
    const available = page.getByLabel('Jen dostupné');
    await available.focus();
    await page.keyboard.press('Space');
    await expect(page).toHaveURL(/available=false/);
    await expect(available).not.toBeChecked();
    await expect(available).toBeFocused();
    const filtered = new URL(page.url());
    expect(filtered.searchParams.get('genre')).toBe(genre);
    expect(filtered.searchParams.get('available')).toBe('false');
    const expected = await serviceTitles(
      service,
      `type=movie&sort=rating&genre=${encodeURIComponent(genre)}&available=false&anime=exclude&limit=40&page=1`
    );
    await expect.poll(() => captions(page)).toEqual(expected.titles);
    await page.screenshot({ path: testInfo.outputPath('browse.png') });

    // Reopening the address shows the same view.
    await page.goto(filtered.pathname + filtered.search);
    await expect(page.getByLabel('Řazení')).toHaveValue('rating');
    await expect(page.getByLabel('Žánr')).toHaveValue(genre);
    await expect(page.getByLabel('Jen dostupné')).not.toBeChecked();
    await expect.poll(() => captions(page)).toEqual(expected.titles);

    // Back goes one filter step back; "Zrušit filtry" keeps only the type.
    await page.goBack();
    await expect(page.getByLabel('Jen dostupné')).toBeChecked();
    await page.getByRole('button', { name: 'Zrušit filtry' }).click();
    await expect(page).toHaveURL(/\/browse\?type=movie$/);
    await expect(page.getByLabel('Řazení')).toHaveValue('popular');
  });

  test('the anime address is headed "Anime" and an empty result says so', async ({ page, signIn }) => {
    await signIn();
    await page.goto('/browse?anime=only&type=movie');
    await expect(page.getByRole('heading', { level: 1, name: 'Anime' })).toBeVisible();
    await expect(page.getByTestId('title-grid').locator('a').first()).toBeVisible();
    await page.goto('/browse?genre=' + encodeURIComponent('Žánr, který neexistuje'));
    await expect(page.getByText('Nic neodpovídá zvoleným filtrům.')).toBeVisible();
    await expect(page.getByTestId('browse-total')).toHaveText('0 titulů');
  });
});

test.describe('search screen', () => {
  test('finds a title typed without diacritics from the header field', async ({ page, signIn }, testInfo) => {
    await signIn();
    await page.goto('/');
    const field = page.getByPlaceholder('Hledat film nebo seriál…');
    await field.fill('  daleky vlak ');
    await field.press('Enter');
    await expect(page).toHaveURL(/\/search\?q=daleky(%20|\+)vlak$/);
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Výsledky pro „daleky vlak"');
    await expect(page.getByTestId('title-grid').getByText('Daleký vlak', { exact: true })).toBeVisible();
    await expect(page.getByTestId('search-count')).toHaveText(/^\d+ výsledků pro „daleky vlak"$/);
    await page.screenshot({ path: testInfo.outputPath('search.png') });

    await page.getByTestId('title-grid').getByText('Daleký vlak', { exact: true }).click();
    await expect(page).toHaveURL(/\/title\/1$/);
  });

  test('keeps blanks in the heading, sends nothing for blanks only, and prompts without a text', async ({ page, signIn }) => {
    await signIn();
    const searches: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/api/search')) searches.push(r.url());
    });
    await page.goto('/search?q=%20%20distant%20');
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Výsledky pro „  distant "');
    await expect(page.getByTestId('search-count')).toHaveText(/výsledků pro „distant"$/);
    expect(new URL(searches[0]).searchParams.get('q')).toBe('distant');
    expect([...new URL(searches[0]).searchParams.keys()]).toEqual(['q', 'limit', 'anime']);

    await page.goto('/search?q=%20%20%20');
    await expect(page.getByText('Nic nenalezeno.')).toBeVisible();
    await page.goto('/search');
    await expect(page.getByRole('heading', { level: 1 })).toHaveText('Hledání');
    await expect(page.getByText('Napiš název filmu nebo seriálu do pole nahoře.')).toBeVisible();
    expect(searches).toHaveLength(1);
  });
});
