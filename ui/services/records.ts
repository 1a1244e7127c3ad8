// Records exchanged with the streaming service. Field names are the JSON keys on the wire.
// Answers are taken as plain data: nothing here is checked or defaulted.

export type TitleType = 'movie' | 'tv';

export interface TitleSummary {
  id: number;
  type: TitleType;
  imdbId?: string | null;
  title: string;
  originalTitle?: string | null;
  year?: number | null;
  poster?: string | null;
  backdrop?: string | null;
  rating?: number | null;
  genres: string[];
  runtime?: number | null;
  streamCount: number;
  anime: boolean;
}

export interface TitleProgress {
  positionSec: number;
  finished: boolean;
}

export interface TitleDetail extends TitleSummary {
  seasonCount?: number | null;
  seasons: { season: number }[];
  tagline?: string | null;
  overview?: string | null;
  inWatchlist: boolean;
  progress: TitleProgress | null;
}

export interface Episode {
  id: number;
  episode: number;
  name?: string | null;
  streamCount: number;
  indexed: boolean;
}

export interface Season {
  episodes: Episode[];
}

export interface StreamOption {
  id: number;
  filename: string;
  size: number;
  height?: number | null;
  hdr?: string | null;
  videoCodec?: string | null;
  audioLangs: string[];
  subLangs: string[];
  langExplicit: boolean;
  dualAudio: boolean;
  failCount: number;
  okCount: number;
}

export interface PlayGrant {
  url: string;
  filename: string;
  audioLangs: string[];
}

export interface DeviceSession {
  id: string | number;
  deviceName?: string | null;
  lastSeenAt?: string | null;
}

export interface UserAccount {
  id: string | number;
  username: string;
  vip: boolean;
  vipUntil?: string | null;
  stale: boolean;
  devices?: DeviceSession[];
}

export interface ProgressEntry {
  titleId: number;
  episodeId: number | null;
  positionSec: number;
  durationSec: number;
}

export interface ProgressState {
  episodeId: number | null;
  percent: number;
  finished: boolean;
  positionSec: number;
}

export interface ContinueEntry {
  id: number;
  type: TitleType;
  title: string;
  year?: number | null;
  poster?: string | null;
  backdrop?: string | null;
  percent: number;
}

export interface Genre {
  genre: string;
}

export interface TitlePage {
  items: TitleSummary[];
  total: number;
  hasMore: boolean;
}

export interface ItemsAnswer<T> {
  items: T[];
}

export interface LoginResult {
  accessToken: string;
  refreshToken: string;
  user: UserAccount;
}

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

export interface ErrorBody {
  message?: string;
  error?: string;
}

/** "Epizoda 3" stands in for an episode without a name. */
export function episodeLabel(ep: Pick<Episode, 'episode' | 'name'>): string {
  return ep.name ? ep.name : `Epizoda ${ep.episode}`;
}

/** "Neznámé zařízení" stands in for a device that gave no name. */
export function deviceLabel(device: Pick<DeviceSession, 'deviceName'>): string {
  return device.deviceName ? device.deviceName : 'Neznámé zařízení';
}

/** A rating counts only when it is a number above zero. */
export function hasRating(rating: number | null | undefined): rating is number {
  return typeof rating === 'number' && rating > 0;
}
