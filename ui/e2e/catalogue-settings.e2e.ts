// The settings screen against the development service: a television's sign-in by code (the test
// plays the television), revoking it, the catalogue switches and the subtitle style kept over a reload.
import { test, expect } from './fixtures';

async function post(service: string, path: string, body: unknown, token?: string) {
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  return fetch(`${service}${path}`, { method: 'POST', headers, body: JSON.stringify(body) });
}

test.describe.configure({ timeout: 120_000 });

test.describe('settings screen', () => {
  test('approves a television by its code and revokes it', async ({ page, service, signIn }, testInfo) => {
    await signIn();
    const tvName = `Obývák TV ${testInfo.workerIndex}-${Date.now()}`;
    const started = await post(service, '/api/auth/device/code', { deviceName: tvName });
    expect(started.ok).toBe(true);
    const { deviceCode, userCode } = (await started.json()) as { deviceCode: string; userCode: string };
    const pending = await post(service, '/api/auth/device/token', { deviceCode });
    expect(pending.status).toBe(400);

    await page.goto('/settings');
    await expect(page.getByRole('heading', { level: 1, name: 'Nastavení' })).toBeVisible();
    await expect(page.getByTestId('vip-line')).toContainText(/VIP aktivní do \d{1,2}\. \d{1,2}\. \d{4}/);

    const field = page.getByLabel('Kód zařízení');
    await field.pressSequentially('abcdefghij');
    await expect(field).toHaveValue('abcdefgh');

    // Typed in lower case with blanks around it: sent trimmed, in capitals.
    const approvals: string[] = [];
    page.on('request', (r) => {
      if (r.url().endsWith('/api/auth/device/approve')) approvals.push(r.postData() ?? '');
    });
    // The service's codes are seven characters, so one blank still fits the eight-character field.
    await field.fill(` ${userCode.toLowerCase()}`);
    await page.getByRole('button', { name: 'Potvrdit' }).click();
    await expect(page.getByText('Zařízení přihlášeno')).toBeVisible();
    await expect(field).toHaveValue('');
    expect(JSON.parse(approvals.at(-1)!)).toEqual({ userCode: userCode.toUpperCase() });

    // The television collects its sign-in; the list is read anew on the next visit and shows it.
    const granted = await post(service, '/api/auth/device/token', { deviceCode });
    expect(granted.ok).toBe(true);
    const tv = (await granted.json()) as { accessToken: string };
    await page.goto('/');
    await page.getByRole('link', { name: /demo\.vip/ }).click();
    await expect(page).toHaveURL(/\/settings$/);
    const entry = page.getByTestId('device-list').locator('li', { hasText: tvName });
    await expect(entry).toBeVisible();
    await entry.scrollIntoViewIfNeeded();
    await page.screenshot({ path: testInfo.outputPath('settings-devices.png') });

    await entry.getByRole('button', { name: 'Odhlásit zařízení' }).click();
    await expect(page.getByText('Zařízení odhlášeno')).toBeVisible();
    await expect(entry).toHaveCount(0);
    const meAfter = await fetch(`${service}/api/auth/me`, { headers: { Authorization: `Bearer ${tv.accessToken}` } });
    expect(meAfter.status).toBe(401);
  });

  test('a refused code is reported with the service message and stays in the field', async ({ page, service, signIn }) => {
    const tokens = await signIn();
    const refused = await post(service, '/api/auth/device/approve', { userCode: 'ZZZ-999' }, tokens.accessToken);
    expect(refused.status).toBe(404);
    const { message } = (await refused.json()) as { message: string };

    await page.goto('/settings');
    const field = page.getByLabel('Kód zařízení');
    await field.fill('zzz-999');
    await field.press('Enter');
    await expect(page.getByText(message)).toBeVisible();
    await expect(field).toHaveValue('zzz-999');
  });

  test('keeps the subtitle style and the catalogue switches over a reload', async ({ page, signIn }, testInfo) => {
    await signIn();
    await page.goto('/settings');
    const size = page.getByLabel('Velikost písma');
    await expect(size).toHaveValue('46');
    await size.focus();
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
    await expect(size).toHaveValue('50');
    await page.getByLabel('Písmo').selectOption('Georgia');
    await page.getByLabel('Svislá pozice').focus();
    await page.keyboard.press('Home');
    await page.getByText('Zobrazovat anime').click();
    await expect(page.getByRole('link', { name: 'Anime' })).toBeVisible();

    const sample = page.getByTestId('subtitle-sample');
    await expect(sample).toHaveCSS('bottom', '60px');
    await sample.scrollIntoViewIfNeeded();
    await page.screenshot({ path: testInfo.outputPath('settings.png') });

    await page.reload();
    await expect(page.getByLabel('Velikost písma')).toHaveValue('50');
    await expect(page.getByLabel('Písmo')).toHaveValue('Georgia');
    await expect(page.getByLabel('Svislá pozice')).toHaveValue('0');
    await expect(page.getByLabel('Zobrazovat anime')).toBeChecked();
    await expect(sample).toHaveCSS('bottom', '60px');
    await expect(sample).toHaveCSS('font-family', /Georgia/);
    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('tavlo.prefs')!));
    expect(stored.subtitles).toMatchObject({ fontSize: 50, fontFamily: 'Georgia', position: 0 });

    await page.getByRole('button', { name: 'Výchozí' }).click();
    await expect(page.getByLabel('Velikost písma')).toHaveValue('46');
    await expect(sample).toHaveCSS('bottom', '0px');
  });
});
