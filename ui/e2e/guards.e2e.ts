// The desktop guards in a real Chromium: inside the host (its bridge global present) browser keys,
// menus and drops are held back; in an ordinary browser nothing is.
import { test, expect, DEMO } from './fixtures';
import type { Page } from '@playwright/test';

async function pretendDesktopHost(page: Page) {
  // The host injects its bridge before the page's own scripts; these tests need only its presence.
  await page.addInitScript(() => {
    (window as unknown as { __TAVLO__: unknown }).__TAVLO__ = {
      invoke: () => Promise.reject('not in these tests'),
      listen: () => Promise.resolve(() => {}),
      createChannel: () => ({ id: 0, close() {} })
    };
  });
}

/** Whether the default action of an event of this kind, dispatched on the element, stays allowed. */
async function allowed(page: Page, selector: string, init: { type: string; key?: string; ctrlKey?: boolean; shiftKey?: boolean }) {
  return page.locator(selector).first().evaluate((el, i) => {
    const event =
      i.type === 'keydown'
        ? new KeyboardEvent('keydown', { key: i.key, ctrlKey: i.ctrlKey, shiftKey: i.shiftKey, bubbles: true, cancelable: true })
        : i.type === 'contextmenu'
          ? new MouseEvent('contextmenu', { bubbles: true, cancelable: true })
          : new Event(i.type, { bubbles: true, cancelable: true });
    return el.dispatchEvent(event);
  }, init);
}

const CASES = [
  { what: 'F5', selector: 'body', init: { type: 'keydown', key: 'F5' }, inHost: false },
  { what: 'Shift+F5', selector: 'body', init: { type: 'keydown', key: 'F5', shiftKey: true }, inHost: false },
  { what: 'Ctrl+F', selector: 'body', init: { type: 'keydown', key: 'f', ctrlKey: true }, inHost: false },
  { what: 'Ctrl+plus', selector: 'body', init: { type: 'keydown', key: '+', ctrlKey: true }, inHost: false },
  { what: 'Ctrl+Shift+C in the search field', selector: 'input[type=search]', init: { type: 'keydown', key: 'C', ctrlKey: true, shiftKey: true }, inHost: false },
  { what: 'Ctrl+C in the search field', selector: 'input[type=search]', init: { type: 'keydown', key: 'c', ctrlKey: true }, inHost: true },
  { what: 'a plain f', selector: 'body', init: { type: 'keydown', key: 'f' }, inHost: true },
  { what: 'the menu on the search field', selector: 'input[type=search]', init: { type: 'contextmenu' }, inHost: true },
  { what: 'the menu on a poster', selector: 'a.title-card img', init: { type: 'contextmenu' }, inHost: false },
  { what: 'dropping on a poster', selector: 'a.title-card img', init: { type: 'drop' }, inHost: false },
  { what: 'dragging a link', selector: 'a.title-card', init: { type: 'dragstart' }, inHost: false }
];

for (const host of [true, false]) {
  test(`${host ? 'inside the desktop host' : 'in an ordinary browser'} the guards ${host ? 'hold back browser functions' : 'block nothing'}`, async ({ page, signIn }) => {
    await signIn(DEMO.vip);
    if (host) await pretendDesktopHost(page);
    await page.goto('/');
    await expect(page.locator('a.title-card img').first()).toBeVisible();
    const outcome = [];
    for (const c of CASES) outcome.push([c.what, await allowed(page, c.selector, c.init)]);
    expect(outcome).toEqual(CASES.map((c) => [c.what, host ? c.inHost : true]));
  });
}

test('inside the desktop host real key presses of F5 and Ctrl+R never reach the page, plain keys do', async ({ page, signIn }) => {
  await signIn(DEMO.vip);
  await pretendDesktopHost(page);
  await page.goto('/');
  await expect(page.getByRole('link', { name: DEMO.vip.username })).toBeVisible();
  await page.evaluate(() => {
    const seen: string[] = ((window as unknown as { seen: string[] }).seen = []);
    document.addEventListener('keydown', (e) => {
      if (!['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) seen.push(`${e.ctrlKey ? 'Ctrl+' : ''}${e.key}`);
    });
  });
  for (const key of ['F5', 'Control+r', 'Control+Shift+I', 'f', 'ArrowRight', 'Control+c']) await page.keyboard.press(key);
  expect(await page.evaluate(() => (window as unknown as { seen: string[] }).seen)).toEqual(['f', 'ArrowRight', 'Ctrl+c']);
});
