// Build-time settings, read from the Vite environment when the UI is built.

function origin(value: string | undefined, fallback: string): string {
  const chosen = value && value.trim() ? value.trim() : fallback;
  return chosen.replace(/\/+$/, '');
}

const env = import.meta.env;

/** Origin of the streaming service (scheme and host, no trailing slash); also serves the update endpoint. */
export const serviceBaseUrl = origin(env.VITE_SERVICE_BASE_URL, 'http://127.0.0.1:8787');

/** Origin of the outside poster image host (scheme + host[:port]); its addresses carry the size as a segment. */
export const posterImageBase = origin(env.VITE_POSTER_IMAGE_BASE, serviceBaseUrl);

/** Scheme and host of TMDB's image service. */
export const tmdbImageBase = origin(env.VITE_TMDB_IMAGE_BASE, serviceBaseUrl);

/** The IMDb site, for title links opened in the system browser. */
export const imdbBase = origin(env.VITE_IMDB_BASE, 'https://www.imdb.com');

/** Web domain of the file host, named in the login note. */
export const fileHostDomain = (env.VITE_FILE_HOST_DOMAIN ?? '').trim() || 'webshare.cz';

export const config = { serviceBaseUrl, posterImageBase, tmdbImageBase, imdbBase, fileHostDomain } as const;
