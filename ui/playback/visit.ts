// The start of a watch visit: the address, the link from the service, and the hand-over to the player.
import type { LoadOptions, PlayerBackend } from './types';

export interface WatchAddress {
  stream: number;
  title: number;
  episode: number | null;
  t: number;
}

export interface Grant {
  url: string;
  filename: string;
  audioLangs: string[];
}

export interface VisitApi {
  play(streamId: number): Promise<Grant>;
  reportStream(streamId: number, ok: boolean): Promise<unknown>;
}

export const TOKEN_EXPIRED_CODE = 'provider_token_expired';
export const TOKEN_EXPIRED_FALLBACK = 'Přihlášení k Webshare vypršelo, přihlas se znovu.';

function readNumber(query: URLSearchParams, key: string): number | null {
  const raw = query.get(key);
  if (raw === null || raw.trim() === '') return null;
  const n = Number(raw);
  return Number.isFinite(n) ? n : null;
}

export function parseWatchAddress(query: URLSearchParams): WatchAddress {
  return {
    stream: readNumber(query, 'stream') ?? 0,
    title: readNumber(query, 'title') ?? 0,
    episode: readNumber(query, 'episode'),
    t: readNumber(query, 't') ?? 0
  };
}

/** The text of a failure: itself when text, else its non-empty message, else the value as text. */
export function failureMessage(err: unknown): string {
  if (typeof err === 'string') return err;
  const message = (err as { message?: unknown } | null)?.message;
  if (typeof message === 'string' && message !== '') return message;
  return String(err);
}

/** Czech audio when the file has it, else Czech subtitles; resume only from a non-zero t. */
export function loadOptionsFor(grant: Grant, t: number): LoadOptions {
  const options: LoadOptions = {};
  if (t !== 0) options.startAt = t;
  options.title = grant.filename;
  if ((grant.audioLangs ?? []).includes('cs')) options.preferAudioLang = 'cs';
  else options.preferSubLang = 'cs';
  return options;
}

export type VisitOutcome = { grant: Grant | null; fatal: string | null };

/**
 * Fetches the link and hands it to the player. `stillWanted` lets the screen abandon a visit the
 * user already left, so no player is started after leaving.
 */
export async function startVisit(
  api: VisitApi,
  backend: PlayerBackend,
  address: WatchAddress,
  stillWanted: () => boolean = () => true
): Promise<VisitOutcome> {
  let grant: Grant;
  try {
    grant = await api.play(address.stream);
  } catch (err) {
    if ((err as { code?: unknown } | null)?.code === TOKEN_EXPIRED_CODE) {
      // An error object without a message would otherwise show its type name; the fallback says more.
      const message = (err as { message?: unknown }).message;
      return { grant: null, fatal: typeof message === 'string' && message !== '' ? message : TOKEN_EXPIRED_FALLBACK };
    }
    api.reportStream(address.stream, false).catch(() => {});
    return { grant: null, fatal: `Nepodařilo se získat odkaz na soubor: ${failureMessage(err)}` };
  }
  if (!stillWanted()) return { grant, fatal: null };
  try {
    await backend.load(grant.url, loadOptionsFor(grant, address.t));
  } catch (err) {
    return { grant, fatal: `Přehrávač se nepodařilo spustit: ${failureMessage(err)}` };
  }
  return { grant, fatal: null };
}
