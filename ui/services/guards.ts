// Makes the page behave like an application inside the desktop host; does nothing in a browser.
import { isDesktopHost } from './hostBridge';

export { isDesktopHost };

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  shiftKey?: boolean;
  altKey?: boolean;
  metaKey?: boolean;
}

const ALWAYS_BLOCKED = new Set(['F12', 'F5', 'F3']);
const CTRL_SHIFT_LETTERS = new Set(['i', 'j', 'c']);
const CTRL_LETTERS = new Set(['r', 'p', 'u', 'f', 'g']);
const CTRL_ZOOM = new Set(['+', '-', '=', '0']);

/** Whether a key press would reach a browser function (developer tools, reload, find, print, zoom). */
export function isBlockedKey(press: KeyPress): boolean {
  if (ALWAYS_BLOCKED.has(press.key)) return true;
  if (!press.ctrlKey) return false;
  if (CTRL_ZOOM.has(press.key)) return true;
  const letter = press.key.length === 1 ? press.key.toLowerCase() : '';
  if (!letter) return false;
  if (CTRL_LETTERS.has(letter)) return true;
  return press.shiftKey === true && CTRL_SHIFT_LETTERS.has(letter);
}

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement;
}

/** Installs the context-menu, key and drag guards once per start. */
export function setupDesktopGuards(target: Window = window): void {
  if (!isDesktopHost()) return;
  target.addEventListener(
    'contextmenu',
    (event) => {
      if (!isTextField(event.target)) event.preventDefault();
    },
    { capture: true }
  );
  target.addEventListener(
    'keydown',
    (event) => {
      if (!isBlockedKey(event)) return;
      event.preventDefault();
      event.stopPropagation();
    },
    { capture: true }
  );
  for (const type of ['dragstart', 'dragover', 'drop']) {
    target.addEventListener(type, (event) => event.preventDefault());
  }
}

/** Nudges the web view into drawing the whole page anew after a screen change. */
export function repaintNudge(): void {
  if (!isDesktopHost()) return;
  const root = document.documentElement;
  root.style.opacity = '0.9999';
  requestAnimationFrame(() => requestAnimationFrame(() => root.style.removeProperty('opacity')));
}
