// The style panel's preview box stands for a 720-line picture shrunk to 132 px; these rules scale
// the stored subtitle style down to it.

export interface PreviewStyle {
  position: number;
  fontSize: number;
  fontFamily: string;
  color: string;
  borderSize: number;
}

export const PREVIEW_HEIGHT_PX = 132;

/** The font size in the preview, in px: fontSize ÷ 720 × 132 × 3.2. */
export function previewFontPx(fontSize: number): number {
  return (fontSize / 720) * PREVIEW_HEIGHT_PX * 3.2;
}

/** The sample line's distance from the preview's bottom edge, in px: (100 − position) held in 0..100, × 0.6. */
export function previewBottomPx(position: number): number {
  return Math.min(100, Math.max(0, 100 - position)) * 0.6;
}

/** Four unblurred black copies around the text; no shadow at all for an outline of 0. */
export function previewTextShadow(borderSize: number): string {
  if (!(borderSize > 0)) return 'none';
  const d = (borderSize / 3).toFixed(2);
  return [`${d}px ${d}px`, `-${d}px -${d}px`, `${d}px -${d}px`, `-${d}px ${d}px`]
    .map((offset) => `${offset} 0 #000`)
    .join(', ');
}

/** The inline style of the sample line. */
export function previewLineStyle(style: PreviewStyle): string {
  return [
    `font-size: ${previewFontPx(style.fontSize)}px`,
    `bottom: ${previewBottomPx(style.position)}px`,
    `text-shadow: ${previewTextShadow(style.borderSize)}`,
    `font-family: ${cssFontFamily(style.fontFamily)}`,
    `color: ${style.color}`
  ].join('; ');
}

/** A stored font name as a CSS family: generic names stay bare, others are quoted. */
export function cssFontFamily(name: string): string {
  const generic = ['serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui'];
  if (generic.includes(name)) return name;
  return `"${String(name).replace(/["\\]/g, '')}", sans-serif`;
}

export const SUBTITLE_FONTS: ReadonlyArray<{ value: string; label: string }> = [
  { value: 'sans-serif', label: 'Bezpatkové' },
  { value: 'Arial', label: 'Arial' },
  { value: 'Verdana', label: 'Verdana' },
  { value: 'Tahoma', label: 'Tahoma' },
  { value: 'Georgia', label: 'Georgia (patkové)' },
  { value: 'Consolas', label: 'Consolas (neproporcionální)' }
];
