/** Database rows turned into the JSON records the client reads. */

export interface TitleRow {
  id: number; type: 'movie' | 'tv'; imdb_id: string | null; title: string; original_title: string | null;
  year: number | null; rating: number | null; genres: string; runtime: number | null; anime: number;
  image_form: string; stream_count: number; tagline: string | null; overview: string | null;
}

export const TITLE_COLUMNS = `t.id, t.type, t.imdb_id, t.title, t.original_title, t.year, t.rating, t.genres, t.runtime,
  t.anime, t.image_form, t.stream_count, t.tagline, t.overview`;

/**
 * Pictures come in the two forms the client knows: a TMDB-style file path ("/tavlo-7-poster.svg") or an
 * absolute address on the poster host whose size segment the client swaps ("…/poster/medium/7.svg").
 */
export function imageFields(row: Pick<TitleRow, 'id' | 'image_form'>, base: string) {
  if (row.image_form === 'none') return { poster: null, backdrop: null };
  if (row.image_form === 'host') return { poster: `${base}/poster/medium/${row.id}.svg`, backdrop: `${base}/backdrop/medium/${row.id}.svg` };
  return { poster: `/tavlo-${row.id}-poster.svg`, backdrop: `/tavlo-${row.id}-backdrop.svg` };
}

export function titleSummary(row: TitleRow, base: string) {
  return {
    id: row.id,
    type: row.type,
    imdbId: row.imdb_id,
    title: row.title,
    originalTitle: row.original_title,
    year: row.year,
    ...imageFields(row, base),
    rating: row.rating,
    genres: JSON.parse(row.genres) as string[],
    runtime: row.runtime,
    streamCount: row.stream_count,
    anime: row.anime === 1,
  };
}

export interface EpisodeRow { id: number; episode: number; name: string | null; indexed: number; stream_count: number }
export function episodeRecord(row: EpisodeRow) {
  return { id: row.id, episode: row.episode, name: row.name, streamCount: row.stream_count, indexed: row.indexed === 1 };
}

export interface StreamRow {
  id: number; filename: string; size: number; height: number | null; hdr: string | null; video_codec: string | null;
  audio_langs: string; sub_langs: string; lang_explicit: number; dual_audio: number; fail_count: number; ok_count: number;
}
export function streamRecord(row: StreamRow) {
  return {
    id: row.id,
    filename: row.filename,
    size: row.size,
    height: row.height,
    hdr: row.hdr,
    videoCodec: row.video_codec,
    audioLangs: JSON.parse(row.audio_langs) as string[],
    subLangs: JSON.parse(row.sub_langs) as string[],
    langExplicit: row.lang_explicit === 1,
    dualAudio: row.dual_audio === 1,
    failCount: row.fail_count,
    okCount: row.ok_count,
  };
}

export interface UserRow { id: number; username: string; vip: number; vip_until: string | null; stale: number }
export function userRecord(row: UserRow) {
  return { id: row.id, username: row.username, vip: row.vip === 1, vipUntil: row.vip_until, stale: row.stale === 1 };
}
