export type { LoadOptions, PlayerBackend, PlayerKind, PlayerState, SubtitleStyle, TrackInfo, TrackType } from './types';
export { createPlayer } from './createPlayer';
export { MpvPlayer } from './MpvPlayer';
export { Html5Player } from './Html5Player';
export { languageName, pickTrackByLang, LANGUAGE_NAMES } from './languages';
