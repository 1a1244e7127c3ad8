// The user's preferences, per installation, kept in local storage under "tavlo.prefs".

export interface SubtitleStyle {
  position: number;
  fontSize: number;
  fontFamily: string;
  color: string;
  borderSize: number;
  overrideAss: boolean;
}

export interface Preferences {
  showAnime: boolean;
  onlyAvailable: boolean;
  subtitles: SubtitleStyle;
  [extra: string]: unknown;
}

export const PREFS_KEY = 'tavlo.prefs';

export function defaultSubtitleStyle(): SubtitleStyle {
  return { position: 100, fontSize: 46, fontFamily: 'sans-serif', color: '#FFFFFF', borderSize: 3, overrideAss: false };
}

export function defaultPreferences(): Preferences {
  return { showAnime: false, onlyAvailable: true, subtitles: defaultSubtitleStyle() };
}

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Defaults with the stored record laid over them; unknown top-level fields are kept. */
export function mergePreferences(stored: unknown): Preferences {
  if (!stored || typeof stored !== 'object' || Array.isArray(stored)) return defaultPreferences();
  const record = stored as Record<string, unknown>;
  const storedSubs = record.subtitles;
  const subtitles = {
    ...defaultSubtitleStyle(),
    ...(storedSubs && typeof storedSubs === 'object' && !Array.isArray(storedSubs) ? storedSubs : {})
  } as SubtitleStyle;
  return { ...defaultPreferences(), ...record, subtitles };
}

export function loadPreferences(): Preferences {
  const s = storage();
  if (!s) return defaultPreferences();
  let text: string | null;
  try {
    text = s.getItem(PREFS_KEY);
  } catch {
    return defaultPreferences();
  }
  if (!text) return defaultPreferences();
  try {
    return mergePreferences(JSON.parse(text));
  } catch {
    return defaultPreferences();
  }
}

/** Compact JSON: the three known fields first, subtitles in their own order, then the extra fields. */
export function serializePreferences(prefs: Preferences): string {
  const { showAnime, onlyAvailable, subtitles, ...extra } = prefs;
  const subs = {
    position: subtitles.position,
    fontSize: subtitles.fontSize,
    fontFamily: subtitles.fontFamily,
    color: subtitles.color,
    borderSize: subtitles.borderSize,
    overrideAss: subtitles.overrideAss
  };
  return JSON.stringify({ showAnime, onlyAvailable, subtitles: subs, ...extra });
}

export class PrefsStore {
  current = $state<Preferences>(loadPreferences());

  get showAnime(): boolean {
    return this.current.showAnime;
  }
  get onlyAvailable(): boolean {
    return this.current.onlyAvailable;
  }
  get subtitles(): SubtitleStyle {
    return this.current.subtitles;
  }

  set<K extends keyof Preferences>(field: K, value: Preferences[K]): void {
    this.current = { ...this.current, [field]: value };
    this.persist();
  }

  setSubtitle<K extends keyof SubtitleStyle>(field: K, value: SubtitleStyle[K]): void {
    this.current = { ...this.current, subtitles: { ...this.current.subtitles, [field]: value } };
    this.persist();
  }

  resetSubtitles(): void {
    this.current = { ...this.current, subtitles: defaultSubtitleStyle() };
    this.persist();
  }

  persist(): void {
    try {
      storage()?.setItem(PREFS_KEY, serializePreferences(this.current));
    } catch {
      // Storage full or missing: the change holds for this run only.
    }
  }
}

export const prefs = new PrefsStore();
