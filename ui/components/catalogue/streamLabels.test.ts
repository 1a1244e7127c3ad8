import { describe, expect, it } from 'vitest';
import { audioLabel, isFourK, langLabel, oftenFails, qualityLabel, streamBadges, subtitleBadge } from './streamLabels';

describe('quality label', () => {
  it.each([
    [2160, '4K', true],
    [4320, '4K', true],
    [1080, '1080p', false],
    [720, '720p', false],
    [undefined, '—', false],
    [null, '—', false],
    [0, '—', false]
  ])('height %s → %s', (height, label, fourK) => {
    expect(qualityLabel(height)).toBe(label);
    expect(isFourK(height)).toBe(fourK);
  });
});

describe('audio label and tone', () => {
  it.each([
    [['en', 'cs'], false, 'CZ dabing', 'ok'],
    [['sk'], false, 'SK dabing', 'ok'],
    [['sk', 'cs'], false, 'CZ dabing', 'ok'],
    [['en', 'ja'], false, 'zvuk EN/JP', 'faint'],
    [['xx'], false, 'zvuk XX', 'faint'],
    [['ko', 'de'], true, 'zvuk KR/DE', 'faint'],
    [[], true, 'původní znění', 'faint'],
    [[], false, 'zvuk neuveden', 'faint']
  ])('%j explicit=%s → %s', (audioLangs, langExplicit, text, tone) => {
    expect(audioLabel({ audioLangs, langExplicit })).toEqual({ text, tone });
  });

  it('labels every listed language code and upper-cases others', () => {
    const codes = ['cs', 'sk', 'en', 'de', 'ru', 'pl', 'hu', 'ja', 'fr', 'es', 'it', 'ko', 'pt'];
    expect(codes.map(langLabel).join(' ')).toBe('CZ SK EN DE RU PL HU JP FR ES IT KR PT');
  });
});

describe('badges', () => {
  it.each([
    [3, 0, true],
    [3, 1, false],
    [2, 0, false],
    [10, 0, true]
  ])('failCount %i okCount %i → často nefunguje %s', (failCount, okCount, marked) => {
    expect(oftenFails({ failCount, okCount })).toBe(marked);
  });

  it('lists the badges that apply in drawing order', () => {
    const badges = streamBadges({
      dualAudio: true, subLangs: ['cs', 'en'], hdr: 'HDR10', videoCodec: 'hevc', failCount: 5, okCount: 0
    });
    expect(badges).toEqual([
      { kind: 'dual', text: 'více stop' },
      { kind: 'subs', text: 'titulky CZ/EN' },
      { kind: 'hdr', text: 'HDR10' },
      { kind: 'codec', text: 'HEVC' },
      { kind: 'fails', text: 'často nefunguje' }
    ]);
  });

  it('draws no badge for a plain stream', () => {
    expect(streamBadges({ dualAudio: false, subLangs: [], hdr: '', videoCodec: '', failCount: 0, okCount: 0 })).toEqual([]);
    expect(streamBadges({ hdr: null, videoCodec: null, subLangs: null })).toEqual([]);
    expect(subtitleBadge({ subLangs: ['xx'] })).toBe('titulky XX');
  });
});
