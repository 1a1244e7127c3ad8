/**
 * The page's side of the desktop host's bridge.
 *
 * Inside the desktop host an injected script defines `window.__TAVLO__` before any page script runs;
 * its presence is the sign that the page runs inside the host. In an ordinary browser the object is
 * absent and every call except `isDesktopHost` rejects with a Czech text.
 */

/** One delivered event as a listener's handler receives it. */
export interface HostEvent<T> {
  event: string;
  /** The listener's numeric id, assigned when it registered. */
  id: number;
  payload: T;
}

/** An ordered stream of messages from the host to the caller that created it; pass it as a command argument. */
export interface HostChannel<T> {
  readonly id: number;
  onmessage: (message: T) => void;
  toJSON(): { __tavloChannel: number };
}

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenFileDialogOptions {
  multiple?: boolean;
  filters?: FileFilter[];
}

/** The shape of the object that the host injects. */
interface BridgeGlobal {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent<unknown>) => void, target?: string): Promise<() => void>;
  createChannel(onMessage: (message: unknown) => void): HostChannel<unknown>;
}

export const OUTSIDE_HOST_TEXT = 'Tato funkce je dostupná jen v desktopové aplikaci TAVLO.';

function bridge(): BridgeGlobal | undefined {
  if (typeof window === 'undefined') return undefined;
  return (window as unknown as { __TAVLO__?: BridgeGlobal }).__TAVLO__;
}

function required(): BridgeGlobal {
  const b = bridge();
  if (!b) throw OUTSIDE_HOST_TEXT;
  return b;
}

/** True when the page runs inside the desktop host (the injected bridge is present). */
export function isDesktopHost(): boolean {
  return bridge() !== undefined;
}

/** Calls a host command; rejects with the host's error text. */
export async function invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  return (await required().invoke(command, args ?? {})) as T;
}

/** Registers a listener; resolves to the function that removes it. Without a target it hears every window. */
export async function listen<T>(
  event: string,
  handler: (event: HostEvent<T>) => void,
  target?: string
): Promise<() => void> {
  return required().listen(event, handler as (event: HostEvent<unknown>) => void, target);
}

/** Creates a channel whose messages reach `onMessage` in the order the host sent them. */
export function createChannel<T>(onMessage: (message: T) => void): HostChannel<T> {
  const b = bridge();
  if (!b) throw new Error(OUTSIDE_HOST_TEXT);
  return b.createChannel(onMessage as (message: unknown) => void) as HostChannel<T>;
}

export async function setWindowFullscreen(on: boolean): Promise<void> {
  await invoke<null>('window.set_fullscreen', { fullscreen: on });
}

export async function isWindowFullscreen(): Promise<boolean> {
  return invoke<boolean>('window.is_fullscreen');
}

/** The native file-open dialog; resolves to the chosen file's full path, or null when cancelled. */
export async function openFileDialog(options: OpenFileDialogOptions = {}): Promise<string | null> {
  return invoke<string | null>('dialog.open', {
    multiple: options.multiple ?? false,
    filters: options.filters ?? []
  });
}

/** Restarts the application; in practice the promise never settles. */
export async function relaunch(): Promise<void> {
  await invoke<null>('process.restart');
}
