// Shared fixtures for every end-to-end test: `page` opens on the built UI (baseURL), `service` is the
// development service's origin, and the helpers sign demo users in through the real API.
import { test as base, expect, type Page } from '@playwright/test';

export const DEMO = {
  vip: { username: 'demo.vip', password: 'vip-heslo' },
  free: { username: 'demo.free', password: 'free-heslo' },
  expired: { username: 'demo.expired', password: 'expired-heslo' }
} as const;

export type DemoAccount = (typeof DEMO)[keyof typeof DEMO];

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the tests through ui/playwright.config.ts`);
  return value;
}

/** Signs in through the service's own login endpoint and yields the token pair. */
export async function apiLogin(service: string, account: DemoAccount): Promise<TokenPair> {
  const response = await fetch(`${service}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ ...account, deviceName: 'TAVLO e2e' })
  });
  if (!response.ok) throw new Error(`demo login failed with ${response.status}`);
  const body = (await response.json()) as TokenPair;
  return { accessToken: body.accessToken, refreshToken: body.refreshToken };
}

/** Puts a token pair into the page's storage before any of its scripts run. */
export async function storeTokens(page: Page, tokens: Partial<TokenPair>): Promise<void> {
  await page.addInitScript((t) => {
    // Only on the first document of the test, so a logout is not undone by a later navigation.
    if (sessionStorage.getItem('tavlo.e2e.seeded')) return;
    sessionStorage.setItem('tavlo.e2e.seeded', '1');
    if (t.accessToken) localStorage.setItem('tavlo.accessToken', t.accessToken);
    if (t.refreshToken) localStorage.setItem('tavlo.refreshToken', t.refreshToken);
  }, tokens);
}

/** Puts preferences into the page's storage before its scripts run (first document only). */
export async function storePrefs(page: Page, prefs: Record<string, unknown>): Promise<void> {
  await page.addInitScript((p) => {
    if (sessionStorage.getItem('tavlo.e2e.prefs')) return;
    sessionStorage.setItem('tavlo.e2e.prefs', '1');
    localStorage.setItem('tavlo.prefs', JSON.stringify(p));
  }, prefs);
}

export const test = base.extend<{ service: string; signIn: (account?: DemoAccount) => Promise<TokenPair> }>({
  baseURL: async ({}, use) => use(required('TAVLO_UI_URL')),
  service: async ({}, use) => use(required('TAVLO_SERVICE_URL')),
  signIn: async ({ page, service }, use) => {
    await use(async (account = DEMO.vip) => {
      const tokens = await apiLogin(service, account);
      await storeTokens(page, tokens);
      return tokens;
    });
  }
});

export { expect };
