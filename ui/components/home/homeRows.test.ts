import { describe, expect, it } from 'vitest';
import { buildQuery, type BrowseParams } from '../../services/api';
import type { TitlePage, TitleSummary } from '../../services/records';
import { continueToSummary, loadCatalogueRows, type HomeRow } from './homeRows';

const t = (id: number, title = `T${id}`): TitleSummary => ({ id, type: 'movie', title, genres: [], streamCount: 1, anime: false });

const QUERIES = {
  popular: '?available=true&anime=exclude&limit=20&sort=popular',
  movies: '?available=true&anime=exclude&limit=20&type=movie&sort=popular',
  series: '?available=true&anime=exclude&limit=20&type=tv&sort=popular',
  rated: '?available=true&anime=exclude&limit=20&sort=rating&minRating=7.5',
  newest: '?available=true&anime=exclude&limit=20&sort=newest',
  anime: '?available=true&anime=only&limit=20'
} as const;

type Answers = Partial<Record<keyof typeof QUERIES, TitleSummary[] | 'fail'>>;

/** A catalogue that answers each row's query from a table and records the order of the asks. */
function catalogue(answers: Answers) {
  const asked: string[] = [];
  const browse = async (params: BrowseParams): Promise<TitlePage> => {
    const query = buildQuery(params);
    const name = (Object.keys(QUERIES) as (keyof typeof QUERIES)[]).find((k) => QUERIES[k] === query);
    if (!name) throw new Error(`unexpected query ${query}`);
    asked.push(name);
    const answer = answers[name] ?? [];
    if (answer === 'fail') throw new Error('Chyba 500');
    return { items: answer, total: answer.length, hasMore: false };
  };
  return { browse, asked };
}

async function load(answers: Answers, showAnime: boolean, heroBefore: TitleSummary | null = null) {
  const { browse, asked } = catalogue(answers);
  let hero = heroBefore;
  const rows = await loadCatalogueRows(browse, showAnime, (h) => (hero = h));
  const shape = (r: HomeRow) => [r.title, r.href, r.items.map((i) => i.id)];
  return { rows: rows.map(shape), hero: hero?.id ?? null, asked };
}

describe('home catalogue rows', () => {
  it('asks the five rows with their exact queries and keeps only rows with titles, in order', async () => {
    const result = await load({ popular: [t(1), t(2)], movies: [t(3)], series: [], rated: [t(4)], newest: [t(5)] }, false);
    expect(result.asked.sort()).toEqual(['movies', 'newest', 'popular', 'rated', 'series']);
    expect(result.rows).toEqual([
      ['Populární teď', '/browse', [1, 2]],
      ['Filmy', '/browse?type=movie', [3]],
      ['Nejlépe hodnocené', '/browse?sort=rating', [4]],
      ['Nově přidané', '/browse?sort=newest', [5]]
    ]);
    expect(result.hero).toBe(1);
  });

  it.each([
    { name: 'row 1 empty: the hero is row 2’s first title', answers: { movies: [t(3), t(9)] }, hero: 3, rows: 1 },
    { name: 'rows 1 and 2 empty: no hero', answers: { series: [t(4)] }, hero: null, rows: 1 },
    { name: 'a failing row: no rows, hero unchanged', answers: { popular: [t(1)], rated: 'fail' }, hero: 99, rows: 0 }
  ] as { name: string; answers: Answers; hero: number | null; rows: number }[])('$name', async ({ answers, hero, rows }) => {
    const result = await load(answers, false, t(99));
    expect(result.hero).toBe(hero);
    expect(result.rows).toHaveLength(rows);
  });

  it('asks for anime only after the five rows, and appends the row when it has titles', async () => {
    const result = await load({ popular: [t(1)], anime: [t(7)] }, true);
    expect(result.asked[5]).toBe('anime');
    expect(result.asked).toHaveLength(6);
    expect(result.rows.at(-1)).toEqual(['Anime', '/browse?anime=only', [7]]);
  });

  it.each([
    { name: 'an empty anime answer adds no row', anime: [] as TitleSummary[], rows: [['Populární teď', '/browse', [1]]] },
    { name: 'a failing anime answer empties the rows but keeps the hero', anime: 'fail' as const, rows: [] }
  ])('$name', async ({ anime, rows }) => {
    const result = await load({ popular: [t(1)], anime }, true);
    expect(result.rows).toEqual(rows);
    expect(result.hero).toBe(1);
  });

  it('without the anime preference asks nothing about anime', async () => {
    const result = await load({ popular: [t(1)], anime: [t(7)] }, false);
    expect(result.asked).not.toContain('anime');
  });
});

describe('continue entries as cards', () => {
  it('carry the title fields and fixed values for the rest', () => {
    const summary = continueToSummary({ id: 5, type: 'tv', title: 'Dark', year: 2017, poster: '/p.jpg', backdrop: '/b.jpg', percent: 40 });
    expect(summary).toEqual({
      id: 5,
      type: 'tv',
      title: 'Dark',
      year: 2017,
      poster: '/p.jpg',
      backdrop: '/b.jpg',
      imdbId: '',
      originalTitle: 'Dark',
      rating: null,
      genres: [],
      runtime: null,
      streamCount: 1,
      anime: false
    });
  });
});
