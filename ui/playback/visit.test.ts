import { describe, expect, it } from 'vitest';
import { ApiError } from '$lib/services/api';
import { Html5Player } from './Html5Player';
import type { LoadOptions, PlayerBackend } from './types';
import {
  failureMessage,
  loadOptionsFor,
  parseWatchAddress,
  startVisit,
  TOKEN_EXPIRED_FALLBACK,
  type Grant,
  type VisitApi
} from './visit';

describe('watch address', () => {
  it.each([
    ['stream=12&title=5&t=95', { stream: 12, title: 5, episode: null, t: 95 }],
    ['stream=12&title=5&episode=345&t=0', { stream: 12, title: 5, episode: 345, t: 0 }],
    ['', { stream: 0, title: 0, episode: null, t: 0 }],
    ['stream=abc&title=&episode=x', { stream: 0, title: 0, episode: null, t: 0 }]
  ])('%j', (query, expected) => {
    expect(parseWatchAddress(new URLSearchParams(query))).toEqual(expected);
  });
});

describe('load options', () => {
  const grant = (audioLangs: string[]): Grant => ({ url: 'u', filename: 'Film.2020.mkv', audioLangs });
  it.each<[string[], number, LoadOptions]>([
    [['cs', 'en'], 95, { startAt: 95, title: 'Film.2020.mkv', preferAudioLang: 'cs' }],
    [['en'], 0, { title: 'Film.2020.mkv', preferSubLang: 'cs' }],
    [[], 31, { startAt: 31, title: 'Film.2020.mkv', preferSubLang: 'cs' }]
  ])('audio %j, t %d', (langs, t, expected) => {
    expect(loadOptionsFor(grant(langs), t)).toEqual(expected);
  });
});

describe('failure message', () => {
  it.each<[unknown, string]>([
    ['mpv se nepodařilo spustit', 'mpv se nepodařilo spustit'],
    [new Error('Chyba 500'), 'Chyba 500'],
    [new Error(''), 'Error'],
    [{ message: 42 }, '[object Object]'],
    [null, 'null']
  ])('%j', (err, text) => {
    expect(failureMessage(err)).toBe(text);
  });
});

/** A service answer and a player outcome chosen per case; it records what reached each. */
function visitParts(play: () => Promise<Grant>, load: (url: string, o?: LoadOptions) => Promise<void> = async () => {}) {
  const reports: [number, boolean][] = [];
  const loads: [string, LoadOptions | undefined][] = [];
  const api: VisitApi = {
    play,
    reportStream: async (id, ok) => {
      reports.push([id, ok]);
      throw new ApiError('Server není dostupný. Běží backend?', 0, 'network'); // its failure must not matter
    }
  };
  const backend = new Html5Player() as PlayerBackend;
  backend.load = async (url, options) => {
    loads.push([url, options]);
    return load(url, options);
  };
  return { api, backend, reports, loads };
}

const address = { stream: 12, title: 5, episode: null, t: 95 };
const grant: Grant = { url: 'http://127.0.0.1/media/f.webm', filename: 'f.webm', audioLangs: ['cs'] };

describe('starting a visit', () => {
  it('hands the grant to the player with the resume position', async () => {
    const { api, backend, reports, loads } = visitParts(async () => grant);
    expect(await startVisit(api, backend, address)).toEqual({ grant, fatal: null });
    expect(loads).toEqual([[grant.url, { startAt: 95, title: 'f.webm', preferAudioLang: 'cs' }]]);
    expect(reports).toEqual([]);
  });

  it.each<[string, unknown, string, [number, boolean][]]>([
    ['an expired file-host sign-in shows the service message and reports nothing',
      new ApiError('Webshare přihlášení vypršelo', 409, 'provider_token_expired'), 'Webshare přihlášení vypršelo', []],
    ['an expired sign-in without a message shows the fallback',
      new ApiError('', 409, 'provider_token_expired'), TOKEN_EXPIRED_FALLBACK, []],
    ['any other refusal reports the stream as broken',
      new ApiError('Soubor už neexistuje', 404, 'stream_gone'), 'Nepodařilo se získat odkaz na soubor: Soubor už neexistuje', [[12, false]]],
    ['an unreachable service too',
      new ApiError('Server není dostupný. Běží backend?', 0, 'network'),
      'Nepodařilo se získat odkaz na soubor: Server není dostupný. Běží backend?', [[12, false]]]
  ])('%s', async (_label, err, fatal, expectedReports) => {
    const { api, backend, reports, loads } = visitParts(() => Promise.reject(err));
    expect(await startVisit(api, backend, address)).toEqual({ grant: null, fatal });
    expect(reports).toEqual(expectedReports);
    expect(loads).toEqual([]);
  });

  it('a player that cannot start is fatal with its own text, and nothing is reported', async () => {
    const text = 'mpv se nepodařilo spustit (not found). Je v PATH, nebo nastav MPV_PATH?';
    const { api, backend, reports } = visitParts(async () => grant, () => Promise.reject(text));
    expect(await startVisit(api, backend, address)).toEqual({ grant, fatal: `Přehrávač se nepodařilo spustit: ${text}` });
    expect(reports).toEqual([]);
  });

  it('does not start the player once the user has left', async () => {
    const { api, backend, loads } = visitParts(async () => grant);
    expect(await startVisit(api, backend, address, () => false)).toEqual({ grant, fatal: null });
    expect(loads).toEqual([]);
  });
});
