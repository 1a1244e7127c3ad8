// The watch screen's keyboard. Letters match as typed, so only lower-case k, m and f act.

export type KeyAction =
  | { kind: 'togglePause' }
  | { kind: 'jump'; by: number }
  | { kind: 'volume'; by: number }
  | { kind: 'toggleMute' }
  | { kind: 'toggleFullscreen' }
  | { kind: 'escape' };

export interface KeyLike {
  key: string;
  shiftKey?: boolean;
}

export function keyAction(e: KeyLike): KeyAction | null {
  switch (e.key) {
    case ' ':
    case 'k':
      return { kind: 'togglePause' };
    case 'ArrowRight':
      return { kind: 'jump', by: e.shiftKey ? 60 : 10 };
    case 'ArrowLeft':
      return { kind: 'jump', by: e.shiftKey ? -60 : -10 };
    case 'ArrowUp':
      return { kind: 'volume', by: 5 };
    case 'ArrowDown':
      return { kind: 'volume', by: -5 };
    case 'm':
      return { kind: 'toggleMute' };
    case 'f':
      return { kind: 'toggleFullscreen' };
    case 'Escape':
      return { kind: 'escape' };
    default:
      return null;
  }
}

/** Volume after a key step, held within 0 … 100. */
export function steppedVolume(volume: number, by: number): number {
  return Math.min(100, Math.max(0, volume + by));
}
