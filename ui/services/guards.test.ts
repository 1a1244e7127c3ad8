import { afterEach, describe, expect, it } from 'vitest';
import { isBlockedKey, repaintNudge, setupDesktopGuards, type KeyPress } from './guards';

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({ key, ctrlKey: false, ...mods });

describe('blocked keys', () => {
  it.each([
    [press('F12'), true],
    [press('F5'), true],
    [press('F5', { shiftKey: true }), true],
    [press('F3', { altKey: true }), true],
    [press('F5', { ctrlKey: true }), true],
    [press('i', { ctrlKey: true, shiftKey: true }), true],
    [press('I', { ctrlKey: true, shiftKey: true }), true],
    [press('J', { ctrlKey: true, shiftKey: true }), true],
    [press('C', { ctrlKey: true, shiftKey: true }), true],
    [press('r', { ctrlKey: true }), true],
    [press('R', { ctrlKey: true, shiftKey: true }), true],
    [press('p', { ctrlKey: true }), true],
    [press('u', { ctrlKey: true }), true],
    [press('f', { ctrlKey: true }), true],
    [press('g', { ctrlKey: true }), true],
    [press('+', { ctrlKey: true }), true],
    [press('-', { ctrlKey: true }), true],
    [press('=', { ctrlKey: true }), true],
    [press('0', { ctrlKey: true }), true],
    // passes
    [press('c', { ctrlKey: true }), false],
    [press('v', { ctrlKey: true }), false],
    [press('x', { ctrlKey: true }), false],
    [press('a', { ctrlKey: true }), false],
    [press('i', { ctrlKey: true }), false],
    [press('f'), false],
    [press('F'), false],
    [press('r'), false],
    [press(' '), false],
    [press('k'), false],
    [press('m'), false],
    [press('ArrowLeft'), false],
    [press('ArrowRight', { ctrlKey: true }), false],
    [press('Escape'), false],
    [press('F11'), false],
    [press('1', { ctrlKey: true }), false],
    [press('r', { metaKey: true }), false],
    [press('Control', { ctrlKey: true }), false]
  ])('%j → %s', (key, blocked) => {
    expect(isBlockedKey(key)).toBe(blocked);
  });
});

describe('setupDesktopGuards', () => {
  afterEach(() => {
    delete (window as unknown as { __TAVLO__?: unknown }).__TAVLO__;
    document.body.innerHTML = '';
    document.documentElement.removeAttribute('style');
  });

  function fire(target: EventTarget, event: Event): boolean {
    target.dispatchEvent(event);
    return event.defaultPrevented;
  }

  it('outside the desktop host leaves every event alone', () => {
    const target = new EventTarget() as unknown as Window;
    setupDesktopGuards(target);
    expect(fire(target, new KeyboardEvent('keydown', { key: 'F5', cancelable: true }))).toBe(false);
    expect(fire(target, new MouseEvent('contextmenu', { cancelable: true }))).toBe(false);
    expect(fire(target, new Event('drop', { cancelable: true }))).toBe(false);
  });

  it('inside the host blocks the keys, menus away from text fields, and drag and drop', () => {
    (window as unknown as { __TAVLO__: unknown }).__TAVLO__ = {};
    const win = document.createElement('div'); // a stand-in window that receives the listeners
    setupDesktopGuards(win as unknown as Window);
    const input = document.createElement('input');
    const area = document.createElement('textarea');
    const img = document.createElement('img');
    win.append(input, area, img);

    const pageSaw: string[] = [];
    win.addEventListener('keydown', (e) => pageSaw.push((e as KeyboardEvent).key));

    expect(fire(input, new KeyboardEvent('keydown', { key: 'F5', bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(input, new KeyboardEvent('keydown', { key: 'f', ctrlKey: true, bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(input, new KeyboardEvent('keydown', { key: 'c', ctrlKey: true, bubbles: true, cancelable: true }))).toBe(false);
    expect(fire(input, new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }))).toBe(false);
    expect(pageSaw).toEqual(['c', ' ']);

    expect(fire(input, new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(false);
    expect(fire(area, new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(false);
    expect(fire(img, new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(true);
    expect(fire(win, new MouseEvent('contextmenu', { bubbles: true, cancelable: true }))).toBe(true);

    for (const type of ['dragstart', 'dragover', 'drop']) {
      expect(fire(img, new Event(type, { bubbles: true, cancelable: true }))).toBe(true);
    }
  });

  it('repaintNudge sets a near-one opacity for two frames inside the host only', async () => {
    repaintNudge();
    expect(document.documentElement.style.opacity).toBe('');
    (window as unknown as { __TAVLO__: unknown }).__TAVLO__ = {};
    repaintNudge();
    expect(document.documentElement.style.opacity).toBe('0.9999');
    await new Promise((r) => requestAnimationFrame(() => r(null)));
    expect(document.documentElement.style.opacity).toBe('0.9999');
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(null))));
    expect(document.documentElement.style.opacity).toBe('');
  });
});
