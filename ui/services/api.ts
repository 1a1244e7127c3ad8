// The one road to the streaming service: bearer tokens, the single token renewal on 401,
// and Czech failures as ApiError.
import { serviceBaseUrl } from './config';
import type {
  ContinueEntry,
  Genre,
  ItemsAnswer,
  LoginResult,
  PlayGrant,
  ProgressEntry,
  ProgressState,
  Season,
  StreamOption,
  TitleDetail,
  TitlePage,
  TitleSummary,
  TokenPair,
  UserAccount
} from './records';

export { formatSize, formatClock, formatRuntime } from './format';
export { imageUrl } from '../components/imageUrl';

export const NETWORK_MESSAGE = 'Server není dostupný. Běží backend?';

export class ApiError extends Error {
  readonly status: number;
  declare readonly code?: string;

  constructor(message: string, status: number, code?: string) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
    if (code !== undefined && code !== null) this.code = code;
  }
}

const ACCESS_KEY = 'tavlo.accessToken';
const REFRESH_KEY = 'tavlo.refreshToken';
const DEVICE_UUID_KEY = 'tavlo.deviceUuid';

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function readKey(key: string): string | null {
  try {
    return storage()?.getItem(key) || null;
  } catch {
    return null;
  }
}

/** The two tokens, kept only in local storage: every read goes to storage. */
export const TokenStore = {
  get access(): string | null {
    return readKey(ACCESS_KEY);
  },
  get refresh(): string | null {
    return readKey(REFRESH_KEY);
  },
  set(access: string, refresh: string): void {
    const s = storage();
    if (!s) return;
    s.setItem(ACCESS_KEY, access);
    s.setItem(REFRESH_KEY, refresh);
  },
  clear(): void {
    const s = storage();
    if (!s) return;
    s.removeItem(ACCESS_KEY);
    s.removeItem(REFRESH_KEY);
  }
};

/** The installation's device UUID, created on first use and kept across logouts. */
export function getDeviceUuid(): string {
  const existing = readKey(DEVICE_UUID_KEY);
  if (existing) return existing;
  const created = crypto.randomUUID().toLowerCase();
  try {
    storage()?.setItem(DEVICE_UUID_KEY, created);
  } catch {
    // A storage that refuses the write only costs us a new identity at the next start.
  }
  return created;
}

/** The device name the service lists for this sign-in, from the web view's user agent. */
export function getDeviceName(userAgent: string = globalThis.navigator?.userAgent ?? ''): string {
  if (userAgent.includes('Windows')) return 'TAVLO Desktop (Windows)';
  if (userAgent.includes('Mac')) return 'TAVLO Desktop (macOS)';
  if (userAgent.includes('Linux')) return 'TAVLO Desktop (Linux)';
  return 'TAVLO Desktop';
}

export type QueryValue = string | number | boolean | null | undefined;

/** "?a=1&b=x" over the object's own keys in order; null, absent and empty values are skipped. */
export function buildQuery(params: Record<string, QueryValue> = {}): string {
  const search = new URLSearchParams();
  for (const [key, value] of Object.entries(params)) {
    if (value === null || value === undefined || value === '') continue;
    search.append(key, String(value));
  }
  const text = search.toString();
  return text ? `?${text}` : '';
}

export interface RequestOptions {
  method?: string;
  body?: unknown;
  auth?: boolean;
  _retried?: boolean;
}

let refreshInFlight: Promise<boolean> | null = null;

/** Renews both tokens; concurrent callers share one request. */
export function refreshTokens(): Promise<boolean> {
  if (refreshInFlight) return refreshInFlight;
  refreshInFlight = runRefresh().finally(() => {
    refreshInFlight = null;
  });
  return refreshInFlight;
}

async function runRefresh(): Promise<boolean> {
  let response: Response;
  try {
    response = await fetch(`${serviceBaseUrl}/api/auth/refresh`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refreshToken: TokenStore.refresh }),
      credentials: 'omit'
    });
  } catch {
    return false; // no answer: keep the tokens for a later try
  }
  if (!response.ok) {
    TokenStore.clear();
    return false;
  }
  try {
    const pair = (await response.json()) as TokenPair;
    TokenStore.set(pair.accessToken, pair.refreshToken);
    return true;
  } catch {
    return false; // unreadable success: keep what we have
  }
}

/** Sends one request to the service and yields its parsed JSON answer. */
export async function request<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
  const method = options.method ?? 'GET';
  const hasBody = options.body !== undefined;
  const bodyText = hasBody ? JSON.stringify(options.body) : undefined;
  return send<T>(path, method, bodyText, options.auth !== false, options._retried === true);
}

async function send<T>(path: string, method: string, bodyText: string | undefined, auth: boolean, retried: boolean): Promise<T> {
  const headers: Record<string, string> = {};
  if (bodyText !== undefined) headers['Content-Type'] = 'application/json';
  const access = auth ? TokenStore.access : null;
  if (access) headers['Authorization'] = `Bearer ${access}`;

  let response: Response;
  try {
    response = await fetch(`${serviceBaseUrl}${path}`, { method, headers, body: bodyText, credentials: 'omit' });
  } catch {
    throw new ApiError(NETWORK_MESSAGE, 0, 'network');
  }

  if (response.status === 401 && !retried && TokenStore.refresh && (await refreshTokens())) {
    return send<T>(path, method, bodyText, auth, true);
  }
  if (response.status === 204) return undefined as T;

  const text = await response.text();
  const parsed: unknown = text ? JSON.parse(text) : null;
  if (!response.ok) {
    const body = (parsed && typeof parsed === 'object' ? parsed : {}) as { message?: unknown; error?: unknown };
    const message = typeof body.message === 'string' && body.message ? body.message : `Chyba ${response.status}`;
    const code = typeof body.error === 'string' ? body.error : undefined;
    throw new ApiError(message, response.status, code);
  }
  return parsed as T;
}

export type BrowseParams = {
  type?: 'movie' | 'tv' | null;
  sort?: 'popular' | 'rating' | 'newest' | 'title' | null;
  genre?: string | null;
  available?: boolean | null;
  anime?: 'only' | 'exclude' | null;
  minRating?: number | null;
  limit?: number | null;
  page?: number | null;
  [key: string]: QueryValue;
};

export type SearchParams = {
  limit?: number | null;
  anime?: 'include' | 'exclude' | null;
  [key: string]: QueryValue;
};

export const health = () => request<unknown>('/health', { auth: false });
export const browse = (params: BrowseParams = {}) => request<TitlePage>(`/api/browse${buildQuery(params)}`);
export const search = (q: string, params: SearchParams = {}) =>
  request<ItemsAnswer<TitleSummary>>(`/api/search${buildQuery({ q, ...params })}`);
export const title = (titleId: number | string) => request<TitleDetail>(`/api/title/${titleId}`);
export const season = (titleId: number | string, seasonNumber: number | string) =>
  request<Season>(`/api/title/${titleId}/season/${seasonNumber}`);
export const streams = (titleId: number | string, episodeId?: number | string | null) =>
  request<{ streams: StreamOption[] }>(`/api/title/${titleId}/streams${buildQuery({ episodeId })}`);
export const genres = () => request<{ genres: Genre[] }>('/api/genres');
export const login = (username: string, password: string) =>
  request<LoginResult>('/api/auth/login', {
    method: 'POST',
    auth: false,
    body: { username, password, deviceName: getDeviceName() }
  });
export const logout = () =>
  request<unknown>('/api/auth/logout', { method: 'POST', auth: false, body: { refreshToken: TokenStore.refresh } });
export const me = () => request<UserAccount>('/api/auth/me');
export const approveDevice = (userCode: string) =>
  request<unknown>('/api/auth/device/approve', { method: 'POST', body: { userCode } });
export const revokeDevice = (sessionId: string | number) =>
  request<unknown>(`/api/auth/sessions/${sessionId}`, { method: 'DELETE' });
export const play = (streamId: number | string) =>
  request<PlayGrant>(`/api/play/${streamId}`, { method: 'POST', body: { deviceUuid: getDeviceUuid() } });
export const reportStream = (streamId: number | string, ok: boolean) =>
  request<unknown>(`/api/streams/${streamId}/report`, { method: 'POST', body: { ok } });
export const watchlist = () => request<ItemsAnswer<TitleSummary>>('/api/library/watchlist');
export const addToWatchlist = (titleId: number | string) =>
  request<unknown>(`/api/library/watchlist/${titleId}`, { method: 'PUT' });
export const removeFromWatchlist = (titleId: number | string) =>
  request<unknown>(`/api/library/watchlist/${titleId}`, { method: 'DELETE' });
export const saveProgress = (entry: ProgressEntry) =>
  request<unknown>('/api/library/progress', { method: 'POST', body: entry });
export const continueWatching = () => request<ItemsAnswer<ContinueEntry>>('/api/library/continue');
export const titleProgress = (titleId: number | string) =>
  request<ItemsAnswer<ProgressState>>(`/api/library/progress/${titleId}`);

/** Every service operation in one object: `ApiClient.browse(…)`, `ApiClient.request(…)`. */
export const ApiClient = {
  request,
  refreshTokens,
  health,
  browse,
  search,
  title,
  season,
  streams,
  genres,
  login,
  logout,
  me,
  approveDevice,
  revokeDevice,
  play,
  reportStream,
  watchlist,
  addToWatchlist,
  removeFromWatchlist,
  saveProgress,
  continueWatching,
  titleProgress
} as const;

/** Short alias used by the screens. */
export const api = ApiClient;
