// Turns an image field of a service record into the address of that picture in the wanted size.
import { posterImageBase, tmdbImageBase } from '../services/config';

export type ImageSize = 'small' | 'medium' | 'large';

const TMDB_WIDTH: Record<string, string> = { small: 'w342', medium: 'w500', large: 'w780' };

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

function posterHostPattern(base: string): RegExp {
  // The poster host is configured as a whole origin (scheme included), so only addresses on exactly
  // that origin are rewritten: https in production, the loopback http service in development.
  return new RegExp(`^(${escapeRegExp(base)}/[a-z]+/)(small|medium|large)(/.*)$`);
}

/**
 * Picture address for a stored path, or null when there is none. Absolute poster-host addresses get
 * the size segment swapped; any other absolute address is returned unchanged; anything else is a
 * TMDB file path.
 */
export function imageUrl(
  path: string | null | undefined,
  size: ImageSize | string = 'medium',
  bases: { poster: string; tmdb: string } = { poster: posterImageBase, tmdb: tmdbImageBase }
): string | null {
  if (!path) return null;
  if (path.startsWith('http')) {
    const sizeName = size === 'small' || size === 'large' ? size : 'medium';
    const match = posterHostPattern(bases.poster).exec(path);
    if (!match) return path;
    return `${match[1]}${sizeName}${match[3]}`;
  }
  return `${bases.tmdb}/t/p/${TMDB_WIDTH[size] ?? 'w500'}${path}`;
}
