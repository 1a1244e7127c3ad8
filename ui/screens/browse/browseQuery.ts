// The browse screen keeps every filter in the address; these rules turn the address into the
// query sent to the service and back into addresses for the filter controls.

export const PAGE_SIZE = 40;

export type BrowseSort = 'popular' | 'rating' | 'newest' | 'title';

export const SORT_CHOICES: ReadonlyArray<{ value: BrowseSort; label: string }> = [
  { value: 'popular', label: 'Populární' },
  { value: 'rating', label: 'Hodnocení' },
  { value: 'newest', label: 'Nejnovější' },
  { value: 'title', label: 'Abecedně' }
];

export interface EffectiveQuery {
  type?: string;
  sort: string;
  genre?: string;
  available: boolean;
  anime: 'only' | 'exclude';
  limit: number;
}

/** Works out what the service is asked for from the address's query and the `onlyAvailable` preference. */
export function effectiveQuery(params: URLSearchParams, onlyAvailable: boolean): EffectiveQuery {
  const query: EffectiveQuery = {
    sort: params.get('sort') || 'popular',
    available: params.has('available') ? params.get('available') === 'true' : onlyAvailable,
    anime: params.get('anime') === 'only' ? 'only' : 'exclude',
    limit: PAGE_SIZE
  };
  const type = params.get('type');
  if (type) query.type = type;
  const genre = params.get('genre');
  if (genre) query.genre = genre;
  return query;
}

/** The query object in the key order the service sees: type, sort, genre, available, anime, limit, page. */
export function requestParams(query: EffectiveQuery, page: number): Record<string, string | number | boolean | undefined> {
  return {
    type: query.type,
    sort: query.sort,
    genre: query.genre,
    available: query.available,
    anime: query.anime,
    limit: query.limit,
    page
  };
}

/** A stable key of the effective query; answers are kept only while it is unchanged. */
export function queryKey(query: EffectiveQuery): string {
  return JSON.stringify(requestParams(query, 0));
}

export function browseHeading(query: EffectiveQuery): string {
  if (query.anime === 'only') return 'Anime';
  if (query.type === 'movie') return 'Filmy';
  if (query.type === 'tv') return 'Seriály';
  return 'Katalog';
}

const countFormat = new Intl.NumberFormat('cs-CZ', { useGrouping: true, maximumFractionDigits: 0 });

/** "12 345 titulů": the total with Czech digit grouping (a blank between groups of three). */
export function formatTitleCount(total: number): string {
  return `${countFormat.format(total)} titulů`;
}

/** "Zrušit filtry" is offered only when a genre is chosen or the sort is not the default. */
export function hasClearableFilters(query: EffectiveQuery): boolean {
  return Boolean(query.genre) || query.sort !== 'popular';
}

/** "Zrušit filtry" keeps only the type. */
export function clearFiltersHref(params: URLSearchParams): string {
  const type = params.get('type');
  return type ? `/browse?type=${encodeURIComponent(type)}` : '/browse';
}

/** The address after one filter change: a copy of the current query with one key set, or removed when empty. */
export function filterHref(params: URLSearchParams, key: string, value: string): string {
  const next = new URLSearchParams(params);
  if (value === '') next.delete(key);
  else next.set(key, value);
  return `/browse?${next.toString()}`;
}

/** The next page's number from the count of titles already loaded (pages of 40). */
export function nextPageNumber(loadedCount: number): number {
  return Math.floor(loadedCount / PAGE_SIZE) + 1;
}
