import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ToastStore } from './toasts.svelte';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('notification lifetimes', () => {
  it.each([
    { kind: 'ok', raise: (t: ToastStore) => t.ok('Přihlášeno'), lifetime: 3000 },
    { kind: 'info', raise: (t: ToastStore) => t.push('Info'), lifetime: 4000 },
    { kind: 'error', raise: (t: ToastStore) => t.error('Chyba 500'), lifetime: 7000 },
    { kind: 'info', raise: (t: ToastStore) => t.push('Vlastní', 'info', 1500), lifetime: 1500 }
  ])('$kind stays for $lifetime ms', ({ kind, raise, lifetime }) => {
    const toasts = new ToastStore();
    raise(toasts);
    expect(toasts.items.map((t) => t.kind)).toEqual([kind]);
    vi.advanceTimersByTime(lifetime - 1);
    expect(toasts.items).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(toasts.items).toHaveLength(0);
  });

  it('three errors in quick succession stay together, in order, each for 7 s', () => {
    const toasts = new ToastStore();
    toasts.error('a');
    vi.advanceTimersByTime(100);
    toasts.error('b');
    vi.advanceTimersByTime(100);
    toasts.error('a');
    expect(toasts.items.map((t) => [t.id, t.message])).toEqual([
      [1, 'a'],
      [2, 'b'],
      [3, 'a']
    ]);
    vi.advanceTimersByTime(6800);
    expect(toasts.items.map((t) => t.id)).toEqual([2, 3]);
    vi.advanceTimersByTime(200);
    expect(toasts.items).toEqual([]);
  });

  it('a dismissed notification goes at once and its timer later does nothing', () => {
    const toasts = new ToastStore();
    const first = toasts.ok('first');
    const items = toasts.items;
    toasts.dismiss(first);
    expect(toasts.items).toEqual([]);
    expect(items).toHaveLength(1); // the list is replaced, not changed in place
    const second = toasts.push('second', 'info', 10_000);
    vi.advanceTimersByTime(3000);
    expect(toasts.items.map((t) => t.id)).toEqual([second]);
    expect(second).toBe(first + 1);
  });
});
