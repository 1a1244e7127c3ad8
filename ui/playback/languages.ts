// Track language codes as the track panel names them, and picking a track by language.
import type { TrackInfo } from './types';

const LANGUAGE_GROUPS: [string[], string][] = [
  [['cs', 'cze', 'ces'], 'Čeština'],
  [['sk', 'slo', 'slk'], 'Slovenština'],
  [['en', 'eng'], 'Angličtina'],
  [['de', 'ger', 'deu'], 'Němčina'],
  [['pl', 'pol'], 'Polština'],
  [['ru', 'rus'], 'Ruština'],
  [['hu', 'hun'], 'Maďarština'],
  [['fr', 'fre', 'fra'], 'Francouzština'],
  [['es', 'spa'], 'Španělština'],
  [['it', 'ita'], 'Italština'],
  [['ja', 'jpn'], 'Japonština'],
  [['ko', 'kor'], 'Korejština']
];

export const LANGUAGE_NAMES: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(LANGUAGE_GROUPS.flatMap(([codes, name]) => codes.map((c) => [c, name])))
);

export function languageName(code: string | null | undefined): string {
  if (!code) return 'Neurčený jazyk';
  return LANGUAGE_NAMES[code.toLowerCase()] ?? code.toUpperCase();
}

/** First track whose language starts with the code's first two letters, else whose title contains them. */
export function pickTrackByLang(tracks: readonly TrackInfo[], code: string | null | undefined): TrackInfo | null {
  if (!code) return null;
  const prefix = code.slice(0, 2).toLowerCase();
  return (
    tracks.find((t) => (t.lang ?? '').toLowerCase().startsWith(prefix)) ??
    tracks.find((t) => (t.title ?? '').toLowerCase().includes(prefix)) ??
    null
  );
}
