// The frame's main navigation and the rules that decide its highlight.
import type { IconName } from '../theme/icons';

export interface NavItem {
  label: string;
  href: string;
  icon: IconName;
  /** Path prefix that lights the item; none means the exact path of href. */
  match?: string;
}

export function navigationItems(showAnime: boolean): NavItem[] {
  return [
    { label: 'Domů', href: '/', icon: 'home' },
    { label: 'Filmy', href: '/browse?type=movie', icon: 'film', match: '/browse' },
    { label: 'Seriály', href: '/browse?type=tv', icon: 'tv', match: '/browse' },
    ...(showAnime ? [{ label: 'Anime', href: '/browse?anime=only', icon: 'anime', match: '/browse' } as NavItem] : []),
    { label: 'Můj seznam', href: '/watchlist', icon: 'bookmark' }
  ];
}

/** Whether the item is the current screen, for an address given as path and query. */
export function isNavItemActive(item: NavItem, current: URL): boolean {
  const own = new URL(item.href, 'http://x');
  const prefix = item.match ?? own.pathname;
  const path = current.pathname;
  if (prefix === '/') return path === '/';
  if (!path.startsWith(prefix)) return false;
  const ownType = own.searchParams.get('type');
  const ownAnime = own.searchParams.get('anime');
  const anime = current.searchParams.get('anime');
  if (ownAnime) return anime === ownAnime;
  if (anime === 'only') return false;
  if (ownType) return current.searchParams.get('type') === ownType;
  return !current.searchParams.get('type');
}

/** Screens that fill the window alone, without header and banners. */
export function isBareRoute(pathname: string): boolean {
  return pathname === '/watch' || pathname === '/login';
}

/** The login address that brings the user back to `current` afterwards. */
export function loginRedirect(current: URL): string {
  return `/login?next=${encodeURIComponent(current.pathname + current.search)}`;
}

/** Only an address inside the application is followed after signing in. */
export function safeNext(next: string | null | undefined): string | null {
  const target = next || '/';
  if (!target.startsWith('/') || target.startsWith('//') || target.startsWith('/\\')) return null;
  return target;
}

/** The search address for a typed text, or null for blanks only. */
export function searchAddress(text: string): string | null {
  const q = text.trim();
  return q ? `/search?q=${encodeURIComponent(q)}` : null;
}
