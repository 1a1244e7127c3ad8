import { describe, expect, it } from 'vitest';
import { cssFontFamily, previewBottomPx, previewFontPx, previewLineStyle, previewTextShadow } from './subtitlePreview';

describe('preview formulas', () => {
  it.each([
    [46, 26.99],
    [20, 11.73],
    [100, 58.67]
  ])('font size %i → %f px', (size, px) => expect(previewFontPx(size)).toBeCloseTo(px, 2));

  it.each([
    [100, 0],
    [150, 0],
    [0, 60],
    [50, 30],
    [-20, 60]
  ])('position %i → %f px from the bottom', (position, px) => expect(previewBottomPx(position)).toBeCloseTo(px, 6));

  it.each([
    [0, 'none'],
    [3, '1.00px 1.00px 0 #000, -1.00px -1.00px 0 #000, 1.00px -1.00px 0 #000, -1.00px 1.00px 0 #000'],
    [10, '3.33px 3.33px 0 #000, -3.33px -3.33px 0 #000, 3.33px -3.33px 0 #000, -3.33px 3.33px 0 #000']
  ])('outline %i → %s', (border, shadow) => expect(previewTextShadow(border)).toBe(shadow));

  it('builds the sample line style from the whole record', () => {
    const style = previewLineStyle({ position: 0, fontSize: 46, fontFamily: 'Georgia', color: '#FFCC00', borderSize: 0 });
    expect(style).toContain('bottom: 60px');
    expect(style).toContain('text-shadow: none');
    expect(style).toContain('font-family: "Georgia"');
    expect(style).toContain('color: #FFCC00');
    expect(style).toMatch(/font-size: 26\.9\d+px/);
  });

  it('keeps generic families bare and quotes named ones', () => {
    expect(cssFontFamily('sans-serif')).toBe('sans-serif');
    expect(cssFontFamily('Comic "Sans')).toBe('"Comic Sans", sans-serif');
  });
});
