// Geometry of the login and home screens at the window size of the desktop app; the screenshots
// are kept with the test's output for a look by eye.
import { test, expect, DEMO } from './fixtures';

test.describe('look at 1360×860', () => {
  test('login screen: centred 24rem column over the poster wall', async ({ page }, testInfo) => {
    await page.goto('/login');
    const wall = page.getByTestId('poster-wall');
    await expect(wall.locator('img').first()).toBeVisible();
    const form = page.locator('form');
    const box = (await form.boundingBox())!;
    expect(box.width).toBeCloseTo(384, 0);
    expect(box.x + box.width / 2).toBeCloseTo(680, 0);
    await expect(page.getByRole('heading', { name: 'TAVLO' })).toBeVisible();
    await expect(wall).toHaveAttribute('data-testid', 'poster-wall');
    expect(await page.locator('[aria-hidden="true"]').filter({ has: wall }).count()).toBe(1);
    await page.waitForTimeout(1500); // let the poster fade-in finish before the picture
    await page.screenshot({ path: testInfo.outputPath('login.png') });
  });

  test('home screen: hero of 52 % height, 168 px cards, keyboard focus ring', async ({ page, signIn }, testInfo) => {
    await signIn(DEMO.vip);
    await page.goto('/');
    const hero = page.locator('section.hero');
    await expect(hero).toBeVisible();
    const heroBox = (await hero.boundingBox())!;
    expect(heroBox.height).toBeCloseTo(860 * 0.52, 0);
    const card = page.locator('a.title-card').first();
    expect((await card.boundingBox())!.width).toBeCloseTo(168, 0);
    await page.waitForTimeout(1000);
    await page.screenshot({ path: testInfo.outputPath('home.png') });

    await page.keyboard.press('Tab');
    const focused = page.locator(':focus-visible');
    await expect(focused).toHaveCSS('outline-style', 'solid');
    await expect(focused).toHaveCSS('outline-width', '2px');
    await expect(focused).toHaveCSS('outline-offset', '2px');
    await page.screenshot({ path: testInfo.outputPath('home-focus.png') });
  });
});

test('with reduced motion requested, card lift and button transitions finish at once', async ({ page, signIn }) => {
  await signIn(DEMO.vip);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.goto('/');
  const frame = page.locator('a.title-card .frame').first();
  await expect(frame).toBeVisible();
  const durations = await page.evaluate(() => {
    const read = (selector: string) => getComputedStyle(document.querySelector(selector)!).transitionDuration;
    return [read('a.title-card .frame'), read('.btn'), read('.nav-item')];
  });
  for (const duration of durations) expect(parseFloat(duration)).toBeLessThan(0.001);
  await page.emulateMedia({ reducedMotion: 'no-preference' });
  expect(parseFloat(await frame.evaluate((el) => getComputedStyle(el).transitionDuration))).toBeCloseTo(0.2, 3);
});
