import { Random } from './random.ts';
import { loadWords, type Words } from './words.ts';
import { makeStream, fileTitle, episodeTag } from './streams.ts';
import type { DemoEpisode, DemoSeason, DemoStream, DemoTitle } from './model.ts';

export const CATALOGUE_SEED = 20261215;
export const CATALOGUE_SIZE = 320;

/** Streams found later by `complete` get ids from their own range so they never collide with synced ones. */
export function completionStreamId(episodeId: number, k: number): number {
  return 5_000_000 + episodeId * 16 + k;
}

/**
 * Titles whose shape other people's tests rely on. Their ids never change; names come from the
 * generator like every other title's.
 */
type Role =
  | 'long-series' // 3 seasons, season 2 has 16 episodes, season 3 has unsearched and empty episodes
  | 'anime-series'
  | 'film-no-streams'
  | 'anime-film'
  | 'film-nine-streams'
  | 'film-six-streams'
  | 'series-no-streams'
  | 'film-one-stream';
const ROLES: Record<number, Role> = {
  1: 'long-series',
  2: 'anime-series',
  3: 'film-no-streams',
  4: 'anime-film',
  7: 'film-nine-streams',
  8: 'film-six-streams',
  9: 'series-no-streams',
  10: 'film-one-stream',
};

function makeName(rng: Random, w: Words, used: Set<string>): { cs: string; en: string } {
  for (;;) {
    const noun = rng.pick(w.nouns);
    const adj = rng.pick(w.adjectives);
    const pattern = rng.int(0, 3);
    let cs: string;
    let en: string;
    const adjCs = adj.forms[noun.gender];
    if (pattern === 0) {
      cs = `${cap(adjCs)} ${noun.cs}`;
      en = `The ${adj.en} ${noun.en}`;
    } else if (pattern === 1) {
      const other = rng.pick(w.nouns);
      if (other === noun) continue;
      cs = `${cap(noun.cs)} a ${other.cs}`;
      en = `${noun.en} and ${other.en}`;
    } else if (pattern === 2) {
      cs = `${cap(adjCs)} ${noun.cs} ${rng.int(2, 3)}`;
      en = `${adj.en} ${noun.en} ${cs.slice(-1)}`;
    } else {
      cs = cap(noun.cs);
      en = noun.en;
    }
    if (!used.has(cs)) {
      used.add(cs);
      return { cs, en };
    }
  }
}

function makeAnimeName(rng: Random, w: Words, used: Set<string>): { cs: string; en: string } {
  for (let i = 0; i < 50; i++) {
    const a = rng.pick(w.anime);
    if (!used.has(a.cs)) {
      used.add(a.cs);
      return { cs: a.cs, en: a.original };
    }
  }
  const n = makeName(rng, w, used);
  return n;
}

const cap = (s: string) => s[0].toUpperCase() + s.slice(1);

/** Builds the whole demo catalogue; the same seed always gives the same titles, ids and streams. */
export function generateCatalogue(size = CATALOGUE_SIZE, seed = CATALOGUE_SEED): DemoTitle[] {
  const w = loadWords();
  const rng = new Random(seed);
  const used = new Set<string>();
  let streamId = 0;
  let episodeId = 0;
  const nextStreamId = () => ++streamId;
  const titles: DemoTitle[] = [];

  for (let id = 1; id <= size; id++) {
    const role = ROLES[id];
    const anime = role === 'anime-series' || role === 'anime-film' || (!role && rng.chance(0.12));
    const type: 'movie' | 'tv' =
      role === 'long-series' || role === 'anime-series' || role === 'series-no-streams' ? 'tv'
        : role ? 'movie' : rng.chance(0.6) ? 'movie' : 'tv';
    const name = anime ? makeAnimeName(rng, w, used) : makeName(rng, w, used);
    const year = rng.int(1962, 2026);
    const genres = anime
      ? ['Animovaný', ...rng.pickSome(w.genres.filter((g) => g !== 'Animovaný'), rng.int(1, 2))]
      : rng.pickSome(w.genres.filter((g) => g !== 'Animovaný'), rng.int(1, 3));
    genres.sort((a, b) => w.genres.indexOf(a) - w.genres.indexOf(b));
    const person = rng.pick(w.people);
    const overview = rng.chance(0.04) ? null
      : [rng.pick(w.overview.slice(0, 2)).replace('{person}', person), ...rng.pickSome(w.overview.slice(2), rng.int(1, 2))].join(' ');
    const title: DemoTitle = {
      id,
      type,
      imdbId: 'tt' + String(1_000_000 + ((id * 7919) % 8_999_999)).padStart(7, '0'),
      title: name.cs,
      originalTitle: name.en,
      year,
      rating: role === 'film-nine-streams' ? 8.1 : rng.chance(0.05) ? null : Math.round((3.5 + rng.next() * 5.8) * 10) / 10,
      genres,
      runtime: type === 'movie' ? rng.int(78, 178) : rng.int(22, 62),
      anime,
      popularity: Math.round((rng.next() ** 2) * 1000 * 10) / 10,
      tagline: rng.chance(0.25) ? null : rng.pick(w.taglines),
      overview,
      imageForm: id % 29 === 0 ? 'none' : id % 2 === 0 ? 'tmdb' : 'host',
      streams: [],
      seasons: [],
    };
    const base = fileTitle(title.originalTitle);
    const ctx = (tag: string | null) => ({ rng, nextId: nextStreamId, groups: w.groups, baseName: base, year, episodeTag: tag });

    if (type === 'movie') {
      let count: number;
      if (role === 'film-no-streams') count = 0;
      else if (role === 'film-nine-streams') count = 9;
      else if (role === 'film-six-streams') count = 6;
      else if (role === 'film-one-stream' || role === 'anime-film') count = role === 'anime-film' ? 3 : 1;
      else count = rng.chance(0.1) ? 0 : rng.int(1, 9);
      if (role === 'film-nine-streams') title.streams = nineStreams(ctx(null));
      else if (role === 'film-one-stream') title.streams = [makeStream(ctx(null), { height: 1080, audioLangs: ['cs', 'en'], subLangs: ['cs'], failCount: 0, okCount: 12 })];
      else for (let k = 0; k < count; k++) title.streams.push(makeStream(ctx(null)));
    } else {
      const shape = seasonShape(rng, role);
      const noStreams = role === 'series-no-streams' || (!role && rng.chance(0.06));
      shape.forEach((episodeCount, si) => {
        const season: DemoSeason = { season: si + 1, episodes: [] };
        const lastSeason = si === shape.length - 1;
        const unsearchedFrom = role === 'long-series' && lastSeason ? episodeCount - 2
          : !role && lastSeason && rng.chance(0.15) ? rng.int(1, episodeCount) : Infinity;
        for (let e = 1; e <= episodeCount; e++) {
          const ep: DemoEpisode = {
            id: ++episodeId,
            episode: e,
            name: rng.chance(0.1) ? null : rng.pick(w.episodes),
            indexed: e < unsearchedFrom,
            streams: [],
          };
          if (ep.indexed && !noStreams) {
            const emptyHere = role === 'long-series' && lastSeason ? e === 2 || e === 3 : rng.chance(0.07);
            const n = emptyHere ? 0 : rng.int(1, 4);
            for (let k = 0; k < n; k++) ep.streams.push(makeStream(ctx(episodeTag(si + 1, e))));
          }
          season.episodes.push(ep);
        }
        title.seasons.push(season);
      });
    }
    titles.push(title);
  }
  return titles;
}

function seasonShape(rng: Random, role: Role | undefined): number[] {
  if (role === 'long-series') return [10, 16, 8];
  if (role === 'anime-series') return [12, 13];
  if (role === 'series-no-streams') return [6];
  const seasons = rng.chance(0.4) ? 1 : rng.int(2, 6);
  return Array.from({ length: seasons }, () => (rng.chance(0.1) ? rng.int(13, 24) : rng.int(6, 12)));
}

/** The showcase film: every resolution and label, one stream that fails often, one with the original soundtrack. */
function nineStreams(ctx: Parameters<typeof makeStream>[0]): DemoStream[] {
  const f: Partial<DemoStream>[] = [
    { height: 2160, hdr: 'Dolby Vision', videoCodec: 'hevc', audioLangs: ['cs', 'en'], subLangs: ['cs', 'en'], failCount: 0, okCount: 31 },
    { height: 2160, hdr: 'HDR10', videoCodec: 'hevc', audioLangs: ['en'], subLangs: ['cs'], failCount: 1, okCount: 12 },
    { height: 1080, hdr: null, videoCodec: 'h264', audioLangs: ['cs'], subLangs: [], failCount: 0, okCount: 44 },
    { height: 1080, hdr: null, videoCodec: 'hevc', audioLangs: ['cs', 'en'], subLangs: ['cs'], failCount: 2, okCount: 9 },
    { height: 1080, hdr: null, videoCodec: 'h264', audioLangs: ['sk'], subLangs: ['sk'], failCount: 0, okCount: 3 },
    { height: 1080, hdr: null, videoCodec: 'h264', audioLangs: ['cs'], subLangs: [], failCount: 6, okCount: 0 },
    { height: 720, hdr: null, videoCodec: 'h264', audioLangs: [], langExplicit: true, subLangs: ['cs'], failCount: 0, okCount: 5 },
    { height: 720, hdr: null, videoCodec: 'h264', audioLangs: [], langExplicit: false, subLangs: [], failCount: 1, okCount: 1 },
    { height: null, hdr: null, videoCodec: null, audioLangs: ['cs'], subLangs: [], failCount: 0, okCount: 0 },
  ];
  return f.map((forced) => makeStream(ctx, { dualAudio: (forced.audioLangs?.length ?? 0) > 1, ...forced }));
}

/** Streams that `complete` finds for an episode that has not been searched yet; some searches find nothing. */
export function completionStreams(
  episodeId: number, season: number, episode: number, originalTitle: string, year: number,
): DemoStream[] {
  const rng = new Random(CATALOGUE_SEED ^ (episodeId * 2654435761));
  const w = loadWords();
  if (rng.chance(0.2)) return [];
  let k = 0;
  const ctx = { rng, nextId: () => completionStreamId(episodeId, k++), groups: w.groups, baseName: fileTitle(originalTitle), year, episodeTag: episodeTag(season, episode) };
  return Array.from({ length: rng.int(1, 3) }, () => makeStream(ctx));
}
