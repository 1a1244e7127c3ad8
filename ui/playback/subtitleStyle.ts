// Turns the stored subtitle style into what each engine understands, clamped to what it accepts.
import type { SubtitleStyle } from './types';

export function clamp(v: number, lo: number, hi: number): number {
  return Math.min(hi, Math.max(lo, v));
}

/** mpv property writes, in the order they are sent. */
export function mpvSubtitleProperties(style: SubtitleStyle): [string, unknown][] {
  const color = String(style.color ?? '');
  return [
    ['sub-pos', clamp(Number(style.position), 0, 150)],
    ['sub-font-size', clamp(Number(style.fontSize), 10, 200)],
    ['sub-font', style.fontFamily],
    ['sub-color', color.startsWith('#') ? color : `#${color}`],
    ['sub-border-size', clamp(Number(style.borderSize), 0, 10)],
    ['sub-ass-override', style.overrideAss === true ? 'force' : 'scale']
  ];
}

/** The browser's ::cue rule; the default size 46 is 1em. Position, outline and ASS do not apply there. */
export function cueCss(style: SubtitleStyle): string {
  const em = Number(style.fontSize) / 46;
  return `::cue { font-family: ${style.fontFamily}; font-size: ${em}em; color: ${style.color}; }`;
}
