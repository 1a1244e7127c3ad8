// The watch screen in Chromium against the development service: the WebM sample plays through the
// video element, the controls hide and return, keys seek, progress and stream reports reach the
// service, an expired file-host sign-in is explained, and leaving keeps the place for a resume.
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, renameSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Locator, Page } from '@playwright/test';
import { test, expect, DEMO } from './fixtures';

const serverDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../server');
const SAMPLES = ['sample.webm', 'sample.mkv'];

/**
 * The shared harness gives the service an empty media folder; the samples this file plays are put
 * there (copied from the service's prepared data, or made by the service's own media step).
 */
test.beforeAll(() => {
  const target = path.join(process.env.TAVLO_E2E_WORK_DIR ?? '', 'media');
  if (!process.env.TAVLO_E2E_WORK_DIR || SAMPLES.every((f) => existsSync(path.join(target, f)))) return;
  mkdirSync(target, { recursive: true });
  let source = path.join(serverDir, 'data', 'media');
  let made: string | null = null;
  if (!SAMPLES.every((f) => existsSync(path.join(source, f)))) {
    made = source = mkdtempSync(path.join(target, '.make-'));
    execFileSync(process.execPath, ['--import', 'tsx', '-e', `import('./src/setup/media.ts').then((m) => m.ensureMedia(${JSON.stringify(made)}))`], {
      cwd: serverDir,
      stdio: 'inherit'
    });
  }
  for (const f of SAMPLES) {
    if (existsSync(path.join(target, f))) continue;
    const part = path.join(target, `${f}.${process.pid}.part`);
    copyFileSync(path.join(source, f), part);
    renameSync(part, path.join(target, f)); // whole files only: another worker may be serving already
  }
  if (made) rmSync(made, { recursive: true, force: true });
});

interface VideoState {
  time: number;
  paused: boolean;
  duration: number;
}

const videoState = (video: Locator) =>
  video.evaluate((v: HTMLVideoElement) => ({ time: v.currentTime, paused: v.paused, duration: v.duration }) as VideoState);

async function api<T>(service: string, token: string, path: string, init: RequestInit = {}): Promise<T> {
  const response = await fetch(`${service}${path}`, {
    ...init,
    headers: { Authorization: `Bearer ${token}`, ...(init.body ? { 'Content-Type': 'application/json' } : {}) }
  });
  const text = await response.text();
  return (text ? JSON.parse(text) : null) as T;
}

const filmProgress = (service: string, token: string, titleId: number) =>
  api<{ progress: { positionSec: number; finished: boolean } | null }>(service, token, `/api/title/${titleId}`).then(
    (t) => t.progress
  );

const streamCounts = async (service: string, token: string, titleId: number, streamId: number) => {
  const { streams } = await api<{ streams: { id: number; okCount: number; failCount: number }[] }>(
    service, token, `/api/title/${titleId}/streams`
  );
  const s = streams.find((x) => x.id === streamId)!;
  return { ok: s.okCount, fail: s.failCount };
};

/** Waits until the video element plays past the given second. */
async function playingPast(video: Locator, seconds: number) {
  await expect.poll(async () => {
    const s = await videoState(video);
    return !s.paused && s.time > seconds;
  }, { timeout: 15_000 }).toBe(true);
}

async function openStreamFromTitle(page: Page, titleId: number, streamId: number) {
  await page.goto(`/title/${titleId}`);
  await page.locator(`[data-stream-id="${streamId}"]`).click();
  await expect(page).toHaveURL(new RegExp(`/watch\\?stream=${streamId}&title=${titleId}`));
}

test.describe('watch screen in the browser', () => {
  test('plays, hides and shows the controls, seeks by keys, saves progress and reports a played stream', async ({ page, service, signIn }, testInfo) => {
    test.setTimeout(120_000);
    const tokens = await signIn(DEMO.vip);
    const before = await streamCounts(service, tokens.accessToken, 10, 146);
    await openStreamFromTitle(page, 10, 146);

    const screen = page.getByTestId('watch-screen');
    await expect(screen).toHaveAttribute('data-backend', 'html5');
    const video = page.getByTestId('video');
    await playingPast(video, 0.3);
    await expect(page.getByTestId('filename')).toHaveText(/\.webm$|\.mkv$|\S/);
    // The WebM sample has no text tracks and the browser lists no audio tracks: no track button.
    await expect(page.getByRole('button', { name: 'Zvuk a titulky' })).toHaveCount(0);

    // Controls: shown after a pointer move, hidden 3 s later while playing, back on the next move.
    const bar = page.getByTestId('control-bar');
    await page.mouse.move(400, 300);
    await expect(bar).not.toHaveClass(/hidden/);
    await page.screenshot({ path: testInfo.outputPath('watch-controls.png') });
    await expect(bar).toHaveClass(/hidden/, { timeout: 6000 });
    await expect(screen).toHaveClass(/cursor-hidden/);
    await page.mouse.move(420, 320);
    await expect(bar).not.toHaveClass(/hidden/);
    await expect(screen).not.toHaveClass(/cursor-hidden/);

    // Space pauses (the controls then stay), "k" resumes, capital "K" does nothing but wake.
    await page.keyboard.press(' ');
    await expect.poll(async () => (await videoState(video)).paused).toBe(true);
    await page.keyboard.press('Shift+K');
    await page.waitForTimeout(300);
    expect((await videoState(video)).paused).toBe(true);
    await page.keyboard.press('k');
    await expect.poll(async () => (await videoState(video)).paused).toBe(false);
    // With the focus on the play button, Space still toggles once (the button does not click as well).
    await page.getByRole('button', { name: 'Pozastavit' }).click();
    await expect.poll(async () => (await videoState(video)).paused).toBe(true);
    await page.keyboard.press(' ');
    await expect.poll(async () => (await videoState(video)).paused).toBe(false);
    await page.waitForTimeout(300);
    expect((await videoState(video)).paused).toBe(false);

    // Keys: +10 s, +60 s with Shift, −10 s.
    const t0 = (await videoState(video)).time;
    await page.keyboard.press('ArrowRight');
    await expect.poll(async () => (await videoState(video)).time).toBeGreaterThan(t0 + 9);
    const t1 = (await videoState(video)).time;
    await page.keyboard.press('ArrowLeft');
    await expect.poll(async () => (await videoState(video)).time).toBeLessThan(t1 - 8);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await playingPast(video, 31);

    // Progress reaches the service once playback passes 30 s.
    await expect.poll(async () => (await filmProgress(service, tokens.accessToken, 10))?.positionSec ?? 0, {
      timeout: 15_000
    }).toBeGreaterThanOrEqual(30);

    // Volume keys and mute follow through to the element.
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => video.evaluate((v: HTMLVideoElement) => v.volume)).toBeCloseTo(0.95, 2);
    await page.keyboard.press('m');
    await expect.poll(() => video.evaluate((v: HTMLVideoElement) => v.muted)).toBe(true);
    await expect(page.getByRole('button', { name: 'Zapnout zvuk' })).toBeVisible();

    // The style panel opens above its button; Escape closes it and the screen stays.
    await page.getByRole('button', { name: 'Nastavení titulků' }).click();
    await expect(page.getByTestId('style-panel')).toBeVisible();
    await expect(page.getByRole('button', { name: 'Načíst soubor s titulky' })).toBeVisible();
    await page.screenshot({ path: testInfo.outputPath('watch-style-panel.png') });
    await page.keyboard.press('Escape');
    await expect(page.getByTestId('style-panel')).toHaveCount(0);
    await expect(page).toHaveURL(/\/watch\?/);

    // To the end: Shift+ArrowRight jumps 60 s, the sample lasts 90 s.
    await page.keyboard.press('Shift+ArrowRight');
    await expect(page).toHaveURL(/\/title\/10$/, { timeout: 30_000 });
    await expect.poll(async () => (await streamCounts(service, tokens.accessToken, 10, 146)).ok).toBe(before.ok + 1);
    expect((await streamCounts(service, tokens.accessToken, 10, 146)).fail).toBe(before.fail);
    await expect.poll(async () => (await filmProgress(service, tokens.accessToken, 10))?.finished).toBe(true);
  });

  test('an expired file-host sign-in shows the service message and reports nothing', async ({ page, service, signIn }) => {
    const tokens = await signIn(DEMO.expired);
    const refusal = await api<{ error: string; message: string }>(service, tokens.accessToken, '/api/play/146', {
      method: 'POST',
      body: JSON.stringify({ deviceUuid: '00000000-0000-4000-8000-000000000000' })
    });
    expect(refusal.error).toBe('provider_token_expired');
    const before = await streamCounts(service, tokens.accessToken, 10, 146);

    await page.goto('/watch?stream=146&title=10');
    const fatal = page.getByTestId('overlay-fatal');
    await expect(fatal.getByRole('alert')).toHaveText(refusal.message);
    await expect(fatal.getByRole('link', { name: 'Nastavení' })).toHaveAttribute('href', '/settings');
    await expect(page.getByTestId('control-bar')).toHaveCount(0);
    await page.waitForTimeout(500); // a report would be sent at once, without waiting for anything
    expect(await streamCounts(service, tokens.accessToken, 10, 146)).toEqual(before);

    await fatal.getByRole('button', { name: 'Zpět' }).click();
    await expect(page).toHaveURL(/\/title\/10$/);
  });

  test('a stream the service cannot link is reported as broken', async ({ page, service, signIn }) => {
    const tokens = await signIn(DEMO.vip);
    const before = await streamCounts(service, tokens.accessToken, 10, 146);
    await page.route('**/api/play/146', (route) =>
      route.fulfill({ status: 502, contentType: 'application/json', body: JSON.stringify({ error: 'provider_down', message: 'Webshare neodpovídá' }) })
    );
    await page.goto('/watch?stream=146&title=10');
    await expect(page.getByTestId('overlay-fatal').getByRole('alert')).toHaveText(
      'Nepodařilo se získat odkaz na soubor: Webshare neodpovídá'
    );
    await expect.poll(async () => (await streamCounts(service, tokens.accessToken, 10, 146)).fail).toBe(before.fail + 1);
  });

  test('leaving mid-file keeps the place and the title offers to resume there', async ({ page, service, signIn }) => {
    test.setTimeout(90_000);
    const tokens = await signIn(DEMO.vip);
    await openStreamFromTitle(page, 8, await firstStreamId(service, tokens.accessToken, 8));
    const video = page.getByTestId('video');
    await playingPast(video, 0.3);
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
    await playingPast(video, 40);
    const left = (await videoState(video)).time;

    await page.keyboard.press('Escape');
    await expect(page).toHaveURL(/\/title\/8$/);
    const saved = await filmProgress(service, tokens.accessToken, 8);
    expect(saved?.finished).toBe(false);
    expect(saved!.positionSec).toBeGreaterThanOrEqual(40);
    expect(saved!.positionSec).toBeLessThanOrEqual(left + 2);
    await expect(page.getByText('Rozkoukáno na 0. minutě — přehrávání naváže.')).toBeVisible();

    // Picking a stream again resumes at the saved second.
    await page.locator('[data-stream-id]').first().click();
    await expect(page).toHaveURL(new RegExp(`&t=${Math.floor(saved!.positionSec)}$`));
    await playingPast(page.getByTestId('video'), Math.floor(saved!.positionSec) - 1);
  });

  test('a save that finds no network is kept and sent after a restart', async ({ page, service, signIn }) => {
    test.setTimeout(90_000);
    const tokens = await signIn(DEMO.vip);
    await openStreamFromTitle(page, 4, await firstStreamId(service, tokens.accessToken, 4));
    const video = page.getByTestId('video');
    await playingPast(video, 0.3);
    await page.route('**/api/library/progress', (route) => route.abort('internetdisconnected'));
    for (let i = 0; i < 4; i++) await page.keyboard.press('ArrowRight');
    await playingPast(video, 40);
    await page.getByTestId('back').click();
    await expect(page).toHaveURL(/\/title\/4$/);

    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem('tavlo.progressOutbox') ?? '{}'));
    const entries = Object.values(kept) as { entry: { titleId: number; positionSec: number } }[];
    expect(entries.map((k) => k.entry.titleId)).toEqual([4]);
    expect(entries[0].entry.positionSec).toBeGreaterThanOrEqual(40);
    expect(await filmProgress(service, tokens.accessToken, 4)).toBeNull();

    // The network is back; a new start of the application sends what was kept.
    await page.unroute('**/api/library/progress');
    await page.goto('/');
    await expect.poll(async () => (await filmProgress(service, tokens.accessToken, 4))?.positionSec ?? 0, {
      timeout: 15_000
    }).toBeCloseTo(entries[0].entry.positionSec, 3);
    await expect.poll(() => page.evaluate(() => localStorage.getItem('tavlo.progressOutbox'))).toBeNull();
  });
});

async function firstStreamId(service: string, token: string, titleId: number): Promise<number> {
  const { streams } = await api<{ streams: { id: number }[] }>(service, token, `/api/title/${titleId}/streams`);
  return streams[0].id;
}
