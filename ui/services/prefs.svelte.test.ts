import { flushSync as flush } from 'svelte';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { PrefsStore, PREFS_KEY, defaultSubtitleStyle } from './prefs.svelte';

const DEFAULT_SUBS = { position: 100, fontSize: 46, fontFamily: 'sans-serif', color: '#FFFFFF', borderSize: 3, overrideAss: false };

beforeEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

function storeWith(text: string | null): PrefsStore {
  if (text !== null) localStorage.setItem(PREFS_KEY, text);
  return new PrefsStore();
}

describe('loading', () => {
  it.each([
    { name: 'nothing stored', stored: null, expected: { showAnime: false, onlyAvailable: true, subtitles: DEFAULT_SUBS } },
    { name: 'empty text', stored: '', expected: { showAnime: false, onlyAvailable: true, subtitles: DEFAULT_SUBS } },
    { name: 'damaged JSON', stored: '{"showAnime":tr', expected: { showAnime: false, onlyAvailable: true, subtitles: DEFAULT_SUBS } },
    { name: 'JSON null', stored: 'null', expected: { showAnime: false, onlyAvailable: true, subtitles: DEFAULT_SUBS } },
    { name: 'only showAnime', stored: '{"showAnime":true}', expected: { showAnime: true, onlyAvailable: true, subtitles: DEFAULT_SUBS } },
    {
      name: 'only a subtitle size',
      stored: '{"subtitles":{"fontSize":60}}',
      expected: { showAnime: false, onlyAvailable: true, subtitles: { ...DEFAULT_SUBS, fontSize: 60 } }
    },
    {
      name: 'a field the defaults do not know',
      stored: '{"onlyAvailable":false,"theme":"x"}',
      expected: { showAnime: false, onlyAvailable: false, subtitles: DEFAULT_SUBS, theme: 'x' }
    },
    {
      name: 'values of a wrong type, taken as they are',
      stored: '{"showAnime":"yes","subtitles":{"fontSize":"big"}}',
      expected: { showAnime: 'yes', onlyAvailable: true, subtitles: { ...DEFAULT_SUBS, fontSize: 'big' } }
    }
  ])('$name', ({ stored, expected }) => {
    expect(storeWith(stored).current).toEqual(expected);
  });

  it('defaults are fresh copies, so a change never leaks into the next store', () => {
    const a = new PrefsStore();
    a.setSubtitle('fontSize', 80);
    localStorage.clear();
    expect(new PrefsStore().subtitles).toEqual(DEFAULT_SUBS);
    expect(defaultSubtitleStyle()).toEqual(DEFAULT_SUBS);
  });
});

describe('changing', () => {
  it('set replaces the whole record and writes compact JSON in field order', () => {
    const prefs = storeWith('{"subtitles":{"color":"#FF0000"}}');
    const before = prefs.current;
    prefs.set('showAnime', true);
    expect(prefs.current).not.toBe(before);
    expect(before.showAnime).toBe(false);
    expect(localStorage.getItem(PREFS_KEY)).toBe(
      '{"showAnime":true,"onlyAvailable":true,"subtitles":{"position":100,"fontSize":46,"fontFamily":"sans-serif","color":"#FF0000","borderSize":3,"overrideAss":false}}'
    );
  });

  it('an unknown stored field survives a later change and is written back after the known ones', () => {
    const prefs = storeWith('{"extra":{"a":1},"showAnime":true}');
    prefs.set('onlyAvailable', false);
    expect(localStorage.getItem(PREFS_KEY)).toBe(
      '{"showAnime":true,"onlyAvailable":false,"subtitles":{"position":100,"fontSize":46,"fontFamily":"sans-serif","color":"#FFFFFF","borderSize":3,"overrideAss":false},"extra":{"a":1}}'
    );
  });

  it('setSubtitle replaces the subtitles record with one field changed', () => {
    const prefs = new PrefsStore();
    const subs = prefs.subtitles;
    prefs.setSubtitle('borderSize', 0);
    expect(prefs.subtitles).not.toBe(subs);
    expect(prefs.subtitles).toEqual({ ...DEFAULT_SUBS, borderSize: 0 });
    expect(JSON.parse(localStorage.getItem(PREFS_KEY)!).subtitles.borderSize).toBe(0);
  });

  it('resetSubtitles leaves the other fields as they were', () => {
    const prefs = storeWith('{"showAnime":true,"onlyAvailable":false,"subtitles":{"fontSize":90,"overrideAss":true}}');
    prefs.resetSubtitles();
    expect(prefs.current).toEqual({ showAnime: true, onlyAvailable: false, subtitles: DEFAULT_SUBS });
    expect(JSON.parse(localStorage.getItem(PREFS_KEY)!)).toEqual(prefs.current);
  });

  it('a storage that refuses writes keeps the change for this run', () => {
    const prefs = new PrefsStore();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(() => prefs.set('showAnime', true)).not.toThrow();
    expect(prefs.showAnime).toBe(true);
    expect(localStorage.getItem(PREFS_KEY)).toBeNull();
  });

  it('readers follow a change at once', () => {
    const prefs = new PrefsStore();
    const seen: boolean[] = [];
    const stop = $effect.root(() => {
      $effect(() => {
        seen.push(prefs.showAnime);
      });
    });
    flush();
    prefs.set('showAnime', true);
    flush();
    stop();
    expect(seen).toEqual([false, true]);
  });
});
