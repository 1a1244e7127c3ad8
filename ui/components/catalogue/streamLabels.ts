// How one stream line describes its file: picture quality, audio language with its colour tone,
// and the badges. The languages are guesses from the file name, so the labels stay short.

export interface StreamFacts {
  height?: number | null;
  hdr?: string | null;
  videoCodec?: string | null;
  audioLangs?: string[] | null;
  subLangs?: string[] | null;
  langExplicit?: boolean;
  dualAudio?: boolean;
  failCount?: number;
  okCount?: number;
}

const LANG_LABELS: Record<string, string> = {
  cs: 'CZ', sk: 'SK', en: 'EN', de: 'DE', ru: 'RU', pl: 'PL',
  hu: 'HU', ja: 'JP', fr: 'FR', es: 'ES', it: 'IT', ko: 'KR'
};

export function langLabel(code: string): string {
  return LANG_LABELS[code] ?? code.toUpperCase();
}

export function qualityLabel(height: number | null | undefined): string {
  if (!height) return '—';
  return height >= 2160 ? '4K' : `${height}p`;
}

export function isFourK(height: number | null | undefined): boolean {
  return (height ?? 0) >= 2160;
}

export type AudioTone = 'ok' | 'faint';

export function audioLabel(stream: StreamFacts): { text: string; tone: AudioTone } {
  const codes = stream.audioLangs ?? [];
  if (codes.includes('cs')) return { text: 'CZ dabing', tone: 'ok' };
  if (codes.includes('sk')) return { text: 'SK dabing', tone: 'ok' };
  if (codes.length > 0) return { text: `zvuk ${codes.map(langLabel).join('/')}`, tone: 'faint' };
  if (stream.langExplicit) return { text: 'původní znění', tone: 'faint' };
  return { text: 'zvuk neuveden', tone: 'faint' };
}

/** "titulky CZ/EN", or null when no subtitle language is known. */
export function subtitleBadge(stream: StreamFacts): string | null {
  const codes = stream.subLangs ?? [];
  return codes.length > 0 ? `titulky ${codes.map(langLabel).join('/')}` : null;
}

/** A stream that failed more than twice and never played is marked "často nefunguje". */
export function oftenFails(stream: StreamFacts): boolean {
  return (stream.failCount ?? 0) > 2 && (stream.okCount ?? 0) === 0;
}

export type StreamBadge =
  | { kind: 'dual'; text: string }
  | { kind: 'subs'; text: string }
  | { kind: 'hdr'; text: string }
  | { kind: 'codec'; text: string }
  | { kind: 'fails'; text: string };

/** The badges that apply to a stream, in the order they are drawn after the audio label. */
export function streamBadges(stream: StreamFacts): StreamBadge[] {
  const badges: StreamBadge[] = [];
  if (stream.dualAudio) badges.push({ kind: 'dual', text: 'více stop' });
  const subs = subtitleBadge(stream);
  if (subs) badges.push({ kind: 'subs', text: subs });
  if (stream.hdr) badges.push({ kind: 'hdr', text: stream.hdr });
  if (stream.videoCodec) badges.push({ kind: 'codec', text: stream.videoCodec.toUpperCase() });
  if (oftenFails(stream)) badges.push({ kind: 'fails', text: 'často nefunguje' });
  return badges;
}
