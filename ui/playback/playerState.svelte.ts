import type { PlayerState, TrackInfo } from './types';

/** A player's state as observable fields: every change redraws only what reads that field. */
export class ObservablePlayerState implements PlayerState {
  position = $state(0);
  duration = $state(0);
  paused = $state(true);
  buffering = $state(false);
  volume = $state(100);
  muted = $state(false);
  ended = $state(false);
  error = $state<string | null>(null);
  audioTracks = $state<TrackInfo[]>([]);
  subTracks = $state<TrackInfo[]>([]);
  speed = $state(1);
}

export function createPlayerState(): PlayerState {
  return new ObservablePlayerState();
}
