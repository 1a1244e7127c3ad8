/** The demo catalogue as the generator builds it, before it goes into the database. */
export interface DemoStream {
  id: number;
  filename: string;
  size: number;
  height: number | null;
  hdr: string | null;
  videoCodec: string | null;
  audioLangs: string[];
  subLangs: string[];
  langExplicit: boolean;
  dualAudio: boolean;
  failCount: number;
  okCount: number;
}

export interface DemoEpisode {
  id: number;
  episode: number;
  name: string | null;
  indexed: boolean;
  streams: DemoStream[];
}

export interface DemoSeason {
  season: number;
  episodes: DemoEpisode[];
}

export interface DemoTitle {
  id: number;
  type: 'movie' | 'tv';
  imdbId: string;
  title: string;
  originalTitle: string;
  year: number;
  rating: number | null;
  genres: string[];
  runtime: number;
  anime: boolean;
  popularity: number;
  tagline: string | null;
  overview: string | null;
  /** 'tmdb' pictures are paths on the TMDB-style image service, 'host' ones absolute poster-host addresses. */
  imageForm: 'tmdb' | 'host' | 'none';
  streams: DemoStream[];
  seasons: DemoSeason[];
}
