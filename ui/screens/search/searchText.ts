// The search screen's texts: the heading keeps the address's text as typed, the request and the
// count line use it trimmed.

export const SEARCH_LIMIT = 50;

export function searchHeading(q: string): string {
  return q === '' ? 'Hledání' : `Výsledky pro „${q}"`;
}

export function searchCountLine(count: number, searched: string): string {
  return `${count} výsledků pro „${searched}"`;
}

export function searchParams(trimmed: string, showAnime: boolean): { q: string; limit: number; anime: 'include' | 'exclude' } {
  return { q: trimmed, limit: SEARCH_LIMIT, anime: showAnime ? 'include' : 'exclude' };
}
