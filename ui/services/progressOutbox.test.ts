import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ApiError } from './api';
import { OUTBOX_KEY, ProgressOutbox } from './progressOutbox';
import type { ProgressEntry } from './records';

const offline = () => new ApiError('Server není dostupný. Běží backend?', 0, 'network');
const entry = (titleId: number, episodeId: number | null, positionSec: number): ProgressEntry => ({
  titleId, episodeId, positionSec, durationSec: 600
});

/**
 * A service that can be switched off, or made to refuse, and that records what it received in order.
 * The outbox's own storage is jsdom's real local storage.
 */
function service() {
  const received: ProgressEntry[] = [];
  const s = {
    received,
    up: true,
    refuse: null as ApiError | null,
    account: '7' as string | null,
    /** Answer time per save, to let a slow request be overtaken unless the sends are ordered. */
    delayMs: (_e: ProgressEntry) => 0,
    send: async (e: ProgressEntry) => {
      const ms = s.delayMs(e);
      if (ms) await new Promise((r) => setTimeout(r, ms));
      if (!s.up) throw offline();
      if (s.refuse) throw s.refuse;
      received.push(e);
    }
  };
  return s;
}

function outboxFor(s: ReturnType<typeof service>) {
  return new ProgressOutbox({ send: s.send, account: () => s.account, storage: () => localStorage });
}

const settle = () => new Promise((r) => setTimeout(r, 20));
const outboxes: ProgressOutbox[] = [];

beforeEach(() => localStorage.clear());
afterEach(() => outboxes.splice(0).forEach((o) => o.stop()));

function make(s: ReturnType<typeof service>) {
  const o = outboxFor(s);
  outboxes.push(o);
  return o;
}

describe('progress outbox', () => {
  it('keeps only the newest save per title and episode while there is no network, and still fails the save', async () => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await expect(outbox.save(entry(5, null, 40))).rejects.toMatchObject({ code: 'network' });
    await outbox.save(entry(5, null, 55)).catch(() => {});
    await outbox.save(entry(9, 101, 70)).catch(() => {});
    await outbox.save(entry(9, 102, 80)).catch(() => {});
    expect(outbox.pending()).toEqual([entry(5, null, 55), entry(9, 101, 70), entry(9, 102, 80)]);
  });

  it.each([
    ['a refusal by the service', new ApiError('Chyba 500', 500)],
    ['a rejected record', new ApiError('Neplatná data', 400, 'bad_request')]
  ])('does not keep a save lost to %s', async (_label, err) => {
    const s = service();
    const outbox = make(s);
    s.refuse = err;
    await expect(outbox.save(entry(5, null, 40))).rejects.toBe(err);
    expect(outbox.pending()).toEqual([]);
  });

  it('sends what waited once the service answers a later save, and clears it', async () => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    await outbox.save(entry(9, 101, 70)).catch(() => {});
    s.up = true;
    await outbox.save(entry(5, null, 90));
    await settle();
    expect(s.received).toEqual([entry(5, null, 90), entry(9, 101, 70)]);
    expect(outbox.pending()).toEqual([]);
    expect(localStorage.getItem(OUTBOX_KEY)).toBeNull();
  });

  it('sends kept saves after a restart, from storage alone', async () => {
    const before = service();
    before.up = false;
    await make(before).save(entry(5, null, 40)).catch(() => {});
    const after = service(); // a new run: new outbox, same storage
    await make(after).start();
    expect(after.received).toEqual([entry(5, null, 40)]);
    expect(localStorage.getItem(OUTBOX_KEY)).toBeNull();
  });

  it('keeps everything when the retry finds no service either', async () => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    await outbox.flush();
    expect(outbox.pending()).toEqual([entry(5, null, 40)]);
  });

  it.each<[string, ApiError, number]>([
    ['drops a save the service rejects for good', new ApiError('Titul neexistuje', 404, 'not_found'), 0],
    ['keeps a save refused for want of a sign-in', new ApiError('Chyba 401', 401), 1],
    ['keeps a save the service could not store now', new ApiError('Chyba 503', 503), 1]
  ])('%s', async (_label, err, left) => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    s.up = true;
    s.refuse = err;
    await outbox.flush();
    expect(outbox.pending()).toHaveLength(left);
  });

  it('sends kept saves only under the account that made them', async () => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    s.up = true;
    s.account = '8';
    await outbox.flush();
    expect(s.received).toEqual([]);
    s.account = null;
    await outbox.flush();
    expect(s.received).toEqual([]);
    s.account = '7';
    await outbox.flush();
    expect(s.received).toEqual([entry(5, null, 40)]);
  });

  it('never lets a kept save overtake a newer save of the same place', async () => {
    const s = service();
    const outbox = make(s);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    s.up = true;
    s.delayMs = (e) => (e.positionSec === 40 ? 30 : 0);
    const retry = outbox.flush();
    const live = outbox.save(entry(5, null, 60));
    await Promise.all([retry, live]);
    await settle();
    expect(s.received.map((e) => e.positionSec)).toEqual([40, 60]);
    expect(outbox.pending()).toEqual([]);
  });

  it('survives damaged storage', async () => {
    localStorage.setItem(OUTBOX_KEY, '{not json');
    const s = service();
    const outbox = make(s);
    expect(outbox.pending()).toEqual([]);
    s.up = false;
    await outbox.save(entry(5, null, 40)).catch(() => {});
    expect(outbox.pending()).toEqual([entry(5, null, 40)]);
  });
});
