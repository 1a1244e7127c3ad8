// Picks the engine: mpv inside the desktop host, the video element in an ordinary browser.
import * as hostBridge from '$lib/services/hostBridge';
import { Html5Player } from './Html5Player';
import { MpvPlayer } from './MpvPlayer';
import type { PlayerBackend } from './types';

export function createPlayer(): PlayerBackend {
  return hostBridge.isDesktopHost() ? new MpvPlayer(hostBridge) : new Html5Player();
}
