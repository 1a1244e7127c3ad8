import { describe, expect, it } from 'vitest';
import { LatestOnly } from './latest';

describe('LatestOnly', () => {
  it('lets only the newest of overlapping requests write, whatever order they finish in', async () => {
    const latest = new LatestOnly();
    const shown: string[] = [];
    const request = (name: string, ms: number) => {
      const ticket = latest.begin();
      return new Promise<void>((resolve) =>
        setTimeout(() => {
          if (ticket.current()) shown.push(name);
          resolve();
        }, ms)
      );
    };
    await Promise.all([request('first', 30), request('second', 1), request('third', 15)]);
    expect(shown).toEqual(['third']);
  });

  it('makes outstanding tickets stale on invalidate', () => {
    const latest = new LatestOnly();
    const ticket = latest.begin();
    expect(ticket.current()).toBe(true);
    latest.invalidate();
    expect(ticket.current()).toBe(false);
  });
});
