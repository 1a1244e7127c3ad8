// Screens start requests that may overlap (a new filter, a new episode, a new title) and the
// answers can come back in any order. Each request takes a ticket; only the newest ticket may
// still write its answer to the screen.

export interface Ticket {
  /** true while no newer request of the same kind has begun */
  readonly current: () => boolean;
}

export class LatestOnly {
  #counter = 0;

  begin(): Ticket {
    const mine = ++this.#counter;
    return { current: () => mine === this.#counter };
  }

  /** Makes every outstanding ticket stale, e.g. when the screen's subject changes. */
  invalidate(): void {
    this.#counter++;
  }
}
