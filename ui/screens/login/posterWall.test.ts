import { describe, expect, it } from 'vitest';
import { buildQuery, type BrowseParams } from '../../services/api';
import { tmdbImageBase } from '../../services/config';
import type { TitleSummary } from '../../services/records';
import { loadPosterWall } from './posterWall';

const t = (id: number, poster: string | null): TitleSummary => ({ id, type: 'movie', title: `T${id}`, poster, genres: [], streamCount: 1, anime: false });

describe('poster wall', () => {
  it('asks for popular available titles and keeps the small posters in the service order, repeats included', async () => {
    const asked: string[] = [];
    const browse = async (params: BrowseParams) => {
      asked.push(buildQuery(params));
      const items = [t(1, '/a.jpg'), t(2, null), t(3, ''), t(4, 'https://elsewhere.example/x.jpg'), t(5, '/a.jpg')];
      return { items, total: 5, hasMore: false };
    };
    expect(await loadPosterWall(browse)).toEqual([
      `${tmdbImageBase}/t/p/w342/a.jpg`,
      'https://elsewhere.example/x.jpg',
      `${tmdbImageBase}/t/p/w342/a.jpg`
    ]);
    expect(asked).toEqual(['?available=true&sort=popular&limit=24']);
    await loadPosterWall(browse, 6);
    expect(asked[1]).toBe('?available=true&sort=popular&limit=6');
  });

  it('a failing request leaves the wall empty', async () => {
    expect(await loadPosterWall(async () => Promise.reject(new Error('Chyba 500')))).toEqual([]);
  });
});
