import { describe, expect, it } from 'vitest';
import { cueCss, mpvSubtitleProperties } from './subtitleStyle';
import type { SubtitleStyle } from './types';

const defaults: SubtitleStyle = {
  position: 100, fontSize: 46, fontFamily: 'sans-serif', color: '#FFFFFF', borderSize: 3, overrideAss: false
};

describe('mpv subtitle properties', () => {
  it('writes six properties in a fixed order', () => {
    expect(mpvSubtitleProperties(defaults)).toEqual([
      ['sub-pos', 100],
      ['sub-font-size', 46],
      ['sub-font', 'sans-serif'],
      ['sub-color', '#FFFFFF'],
      ['sub-border-size', 3],
      ['sub-ass-override', 'scale']
    ]);
  });

  const clamps: [Partial<SubtitleStyle>, string, unknown][] = [
    [{ position: -20 }, 'sub-pos', 0],
    [{ position: 151 }, 'sub-pos', 150],
    [{ position: 150 }, 'sub-pos', 150],
    [{ fontSize: 5 }, 'sub-font-size', 10],
    [{ fontSize: 250 }, 'sub-font-size', 200],
    [{ fontSize: 10 }, 'sub-font-size', 10],
    [{ borderSize: -1 }, 'sub-border-size', 0],
    [{ borderSize: 11 }, 'sub-border-size', 10],
    [{ color: 'FFFFFF' }, 'sub-color', '#FFFFFF'],
    [{ color: '#ffcc00' }, 'sub-color', '#ffcc00'],
    [{ overrideAss: true }, 'sub-ass-override', 'force'],
    [{ fontFamily: 'Georgia' }, 'sub-font', 'Georgia']
  ];
  it.each(clamps)('%j sets %s to %j', (change, name, value) => {
    const props = new Map(mpvSubtitleProperties({ ...defaults, ...change }));
    expect(props.get(name)).toEqual(value);
  });
});

describe('cue rule', () => {
  it.each([
    [46, '1em'],
    [92, '2em'],
    [23, '0.5em']
  ])('font size %d becomes %s', (fontSize, em) => {
    expect(cueCss({ ...defaults, fontSize, fontFamily: 'Georgia', color: '#ffcc00' })).toBe(
      `::cue { font-family: Georgia; font-size: ${em}; color: #ffcc00; }`
    );
  });
});
