import { test, expect, DEMO, apiLogin, storeTokens } from './fixtures';
import { redirectService, startPrivateService } from './harness/privateService';

test.describe('login guard and sign-in', () => {
  test('a signed-out start on a title goes to the login screen without a history entry and comes back after sign-in', async ({ page }) => {
    await page.goto('/login');
    await expect(page.getByRole('button', { name: 'Přihlásit se' })).toBeVisible();

    await page.goto('/title/7');
    await expect(page).toHaveURL(/\/login\?next=%2Ftitle%2F7$/);

    // The refused screen was replaced, so Back skips it and reaches the screen before.
    await page.goBack();
    await expect(page).toHaveURL(/\/login$/);
    await page.goForward();
    await expect(page).toHaveURL(/\/login\?next=%2Ftitle%2F7$/);

    await page.getByLabel('Uživatelské jméno nebo e-mail').fill(DEMO.vip.username);
    await page.getByLabel('Heslo').fill(DEMO.vip.password);
    await page.getByRole('button', { name: 'Přihlásit se' }).click();

    await expect(page).toHaveURL(/\/title\/7$/);
    await expect(page.getByRole('button', { name: 'Přihlášeno' })).toBeVisible();
    await expect(page.getByRole('link', { name: DEMO.vip.username })).toBeVisible();
  });

  test('a wrong password shows the service message and keeps both fields', async ({ page, service }) => {
    const refused = await fetch(`${service}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ username: DEMO.vip.username, password: 'spatne-heslo', deviceName: 'probe' })
    });
    expect(refused.status).toBe(401);
    const serviceMessage = ((await refused.json()) as { message: string }).message;
    expect(serviceMessage).toBeTruthy();

    await page.goto('/login');
    await page.getByLabel('Uživatelské jméno nebo e-mail').fill(DEMO.vip.username);
    await page.getByLabel('Heslo').fill('spatne-heslo');
    await page.getByRole('button', { name: 'Přihlásit se' }).click();

    const notice = page.getByRole('button', { name: serviceMessage });
    await expect(notice).toBeVisible();
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByLabel('Heslo')).toHaveValue('spatne-heslo');
    await expect(page.getByRole('button', { name: 'Přihlásit se' })).toBeEnabled();

    // An error notice lives for 7 s; a click removes it at once.
    await notice.click();
    await expect(notice).toHaveCount(0, { timeout: 1000 });
  });

  test('an empty user name sends no sign-in request', async ({ page, service }) => {
    const logins: string[] = [];
    page.on('request', (r) => {
      if (r.url() === `${service}/api/auth/login`) logins.push(r.method());
    });
    await page.goto('/login');
    await page.getByLabel('Heslo').fill(DEMO.vip.password);
    await page.getByRole('button', { name: 'Přihlásit se' }).click();
    await expect(page.getByLabel('Uživatelské jméno nebo e-mail')).toHaveJSProperty('validity.valueMissing', true);
    await page.waitForTimeout(300); // give a wrongly sent request the chance to show up
    expect(logins).toEqual([]);
  });
});

test.describe('service unreachable', () => {
  test('the frame shows the offline banner and does not redirect', async ({ page, service }) => {
    await page.route(`${service}/**`, (route) => route.abort('connectionrefused'));
    await page.goto('/browse?type=movie');

    await expect(page.getByText('Backend neodpovídá. Spusť ho příkazem npm run dev ve složce server/.')).toBeVisible();
    await expect(page).toHaveURL(/\/browse\?type=movie$/);
    const account = page.getByRole('link', { name: 'Účet' });
    await expect(account).toBeVisible();
    const warn = await page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue('--color-warn'));
    const accountColour = await account.evaluate((el) => getComputedStyle(el).color);
    const probeColour = await page.evaluate((c) => {
      const probe = document.createElement('span');
      probe.style.color = c;
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    }, warn.trim());
    expect(accountColour).toBe(probeColour);
  });

  test('signing in while offline reports the network failure and shows the offline box', async ({ page, service }) => {
    await page.route(`${service}/**`, (route) => route.abort('connectionrefused'));
    await page.goto('/login');
    await expect(page.getByText('Server neodpovídá. Zkontroluj, že běží backend.')).toBeVisible();
    await expect(page.getByTestId('poster-wall')).toHaveCount(0);
    await page.getByLabel('Uživatelské jméno nebo e-mail').fill(DEMO.vip.username);
    await page.getByLabel('Heslo').fill(DEMO.vip.password);
    await page.getByRole('button', { name: 'Přihlásit se' }).click();
    await expect(page.getByRole('button', { name: 'Server není dostupný. Běží backend?' })).toBeVisible();
  });
});

test.describe('session across restarts', () => {
  test('an expired access token is renewed silently at start', async ({ page, service }) => {
    test.setTimeout(90_000);
    const shortLived = await startPrivateService({ ACCESS_TOKEN_TTL_SEC: '2' });
    try {
      const tokens = await apiLogin(shortLived.url, DEMO.vip);
      await expect.poll(async () => {
        const r = await fetch(`${shortLived.url}/api/auth/me`, { headers: { Authorization: `Bearer ${tokens.accessToken}` } });
        return r.status;
      }, { timeout: 15_000 }).toBe(401);

      // What the start-up asked, in order; later renewals (the new token is short-lived too) may follow.
      const sessionCalls: string[] = [];
      page.on('response', (r) => {
        const path = new URL(r.url()).pathname;
        if (['/health', '/api/auth/me', '/api/auth/refresh'].includes(path)) sessionCalls.push(`${path} ${r.status()}`);
      });
      await redirectService(page, service, shortLived.url);
      await storeTokens(page, tokens);
      await page.goto('/');

      await expect(page.getByRole('link', { name: DEMO.vip.username })).toBeVisible();
      await expect(page).toHaveURL(/\/$/);
      expect(sessionCalls.slice(0, 4)).toEqual(['/health 200', '/api/auth/me 401', '/api/auth/refresh 200', '/api/auth/me 200']);
      const stored = await page.evaluate(() => [localStorage.getItem('tavlo.accessToken'), localStorage.getItem('tavlo.refreshToken')]);
      expect(stored[0]).toBeTruthy();
      expect(stored[0]).not.toBe(tokens.accessToken);
      expect(stored[1]).not.toBe(tokens.refreshToken);
    } finally {
      await page.unrouteAll({ behavior: 'ignoreErrors' });
      await page.close();
      await shortLived.stop();
    }
  });

  test('logging out lands on the login screen and Back does not return', async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    await page.goto('/');
    await expect(page.getByRole('link', { name: DEMO.vip.username })).toBeVisible();
    await page.getByRole('navigation').getByRole('link', { name: 'Filmy' }).click();
    await expect(page).toHaveURL(/\/browse\?type=movie$/);

    await page.getByRole('button', { name: 'Odhlásit' }).click();
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByRole('button', { name: 'Odhlášeno' })).toBeVisible();
    expect(await page.evaluate(() => localStorage.getItem('tavlo.refreshToken'))).toBeNull();

    await page.goBack();
    await expect(page).not.toHaveURL(/\/browse/);
    await expect(page).toHaveURL(/\/login\?next=%2F$/);
  });
});

test.describe('navigation', () => {
  test('the active item follows the address and Anime appears as soon as it is switched on', async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    await page.goto('/browse?type=tv');
    const nav = page.getByRole('navigation', { name: 'Hlavní navigace' });
    await expect(nav.getByRole('link', { name: 'Seriály' })).toHaveAttribute('aria-current', 'page');
    await expect(nav.getByRole('link')).toHaveText(['Domů', 'Filmy', 'Seriály', 'Můj seznam']);

    await page.goto('/settings');
    await page.getByRole('checkbox', { name: /^Zobrazovat anime/ }).check();
    await expect(nav.getByRole('link')).toHaveText(['Domů', 'Filmy', 'Seriály', 'Anime', 'Můj seznam']);
    await nav.getByRole('link', { name: 'Anime' }).click();
    await expect(page).toHaveURL(/\/browse\?anime=only$/);
    await expect(nav.locator('[aria-current="page"]')).toHaveText(['Anime']);
  });

  test('a search for blanks does nothing and a search for "a b" opens /search?q=a%20b', async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    await page.goto('/');
    const field = page.getByRole('searchbox', { name: 'Hledat film nebo seriál' });
    await field.fill('   ');
    await field.press('Enter');
    await expect(page).toHaveURL(/\/$/);
    await field.fill('a b');
    await field.press('Enter');
    await expect(page).toHaveURL(/\/search\?q=a%20b$/);
    await expect(field).toHaveValue('a b');
  });

  test('an unknown address shows the 404 error screen inside the frame', async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    await page.goto('/neexistuje');
    await expect(page.getByRole('heading', { name: '404' })).toBeVisible();
    await expect(page.getByRole('button', { name: 'Odhlásit' })).toBeVisible();
  });
});
