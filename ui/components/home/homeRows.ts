// The home screen's catalogue rows: five fixed selections, an optional Anime row, and the hero.
import type { BrowseParams } from '../../services/api';
import type { ContinueEntry, TitlePage, TitleSummary } from '../../services/records';

export interface RowSpec {
  title: string;
  href: string;
  query: BrowseParams;
}

export interface HomeRow {
  title: string;
  href: string | null;
  items: TitleSummary[];
}

const CATALOGUE = { available: true, anime: 'exclude', limit: 20 } as const;

export const CATALOGUE_ROWS: RowSpec[] = [
  { title: 'Populární teď', href: '/browse', query: { ...CATALOGUE, sort: 'popular' } },
  { title: 'Filmy', href: '/browse?type=movie', query: { ...CATALOGUE, type: 'movie', sort: 'popular' } },
  { title: 'Seriály', href: '/browse?type=tv', query: { ...CATALOGUE, type: 'tv', sort: 'popular' } },
  { title: 'Nejlépe hodnocené', href: '/browse?sort=rating', query: { ...CATALOGUE, sort: 'rating', minRating: 7.5 } },
  { title: 'Nově přidané', href: '/browse?sort=newest', query: { ...CATALOGUE, sort: 'newest' } }
];

export const ANIME_ROW: RowSpec = {
  title: 'Anime',
  href: '/browse?anime=only',
  query: { available: true, anime: 'only', limit: 20 }
};

export type Browse = (params: BrowseParams) => Promise<TitlePage>;

/**
 * Loads the rows. The hero is handed over as soon as the five fixed rows are in, so a failing
 * Anime request empties the rows but leaves the hero in place. Any failure gives no rows.
 */
export async function loadCatalogueRows(
  browse: Browse,
  showAnime: boolean,
  onHero: (hero: TitleSummary | null) => void
): Promise<HomeRow[]> {
  try {
    const answers = await Promise.all(CATALOGUE_ROWS.map((row) => browse(row.query)));
    onHero(answers[0].items[0] ?? answers[1].items[0] ?? null);
    const rows: HomeRow[] = CATALOGUE_ROWS.map((row, i) => ({ title: row.title, href: row.href, items: answers[i].items })).filter(
      (row) => row.items.length > 0
    );
    if (showAnime) {
      const anime = await browse(ANIME_ROW.query);
      if (anime.items.length > 0) rows.push({ title: ANIME_ROW.title, href: ANIME_ROW.href, items: anime.items });
    }
    return rows;
  } catch {
    return [];
  }
}

/** A continue-watching entry as a complete card record. */
export function continueToSummary(entry: ContinueEntry): TitleSummary {
  return {
    id: entry.id,
    type: entry.type,
    title: entry.title,
    year: entry.year,
    poster: entry.poster,
    backdrop: entry.backdrop,
    imdbId: '',
    originalTitle: entry.title,
    rating: null,
    genres: [],
    runtime: null,
    streamCount: 1,
    anime: false
  };
}
