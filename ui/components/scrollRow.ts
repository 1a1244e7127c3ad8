// Paging rules of a sideways scrolling row.

/** Slack that keeps a button from showing for a strip that is within a few pixels of its end. */
export const SCROLL_SLACK_PX = 8;
/** How much of the previous page stays in view after a paging click. */
export const PAGE_OVERLAP_PX = 96;

export interface StripMetrics {
  scrollLeft: number;
  clientWidth: number;
  scrollWidth: number;
}

export function canScrollLeft(m: StripMetrics): boolean {
  return m.scrollLeft > SCROLL_SLACK_PX;
}

export function canScrollRight(m: StripMetrics): boolean {
  return m.scrollLeft + m.clientWidth < m.scrollWidth - SCROLL_SLACK_PX;
}

/** Distance of one paging click: the visible width minus the overlap. */
export function pageDistance(clientWidth: number): number {
  return clientWidth - PAGE_OVERLAP_PX;
}
