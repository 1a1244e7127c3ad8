// Never lose a user's place: a progress save that found no network is kept in local storage
// (per account, title and episode, the newest only) and sent again once the service answers.
import { ApiClient, ApiError } from './api';
import type { ProgressEntry } from './records';
import { session } from './session.svelte';
import { registerStartupAction } from './startup';

export const OUTBOX_KEY = 'tavlo.progressOutbox';
/** How often kept saves are tried again while some wait. */
export const RETRY_EVERY_MS = 30_000;

interface KeptSave {
  account: string;
  entry: ProgressEntry;
}

export interface OutboxDeps {
  send: (entry: ProgressEntry) => Promise<unknown>;
  /** The signed-in account, or null; kept saves go out only under the account that made them. */
  account: () => string | null;
  storage: () => Storage | null;
}

function isNetworkFailure(err: unknown): boolean {
  return err instanceof ApiError ? err.code === 'network' : (err as { code?: unknown } | null)?.code === 'network';
}

/** A refusal that sending again cannot cure; anything else (no network, 401, 5xx) is worth another try. */
function isFinalRefusal(err: unknown): boolean {
  const status = (err as { status?: unknown } | null)?.status;
  return typeof status === 'number' && status >= 400 && status < 500 && status !== 401 && status !== 408 && status !== 429;
}

function slot(account: string, entry: ProgressEntry): string {
  return `${account}|${entry.titleId}|${entry.episodeId ?? 'film'}`;
}

export class ProgressOutbox {
  /** Every send goes through this chain, so an older kept save never overtakes a newer one. */
  private queue: Promise<unknown> = Promise.resolve();
  private retryTimer: ReturnType<typeof setInterval> | null = null;
  private onlineListener: (() => void) | null = null;

  constructor(private readonly deps: OutboxDeps) {}

  private read(): Record<string, KeptSave> {
    try {
      const parsed = JSON.parse(this.deps.storage()?.getItem(OUTBOX_KEY) ?? '{}');
      return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : {};
    } catch {
      return {};
    }
  }

  private write(kept: Record<string, KeptSave>): void {
    try {
      const storage = this.deps.storage();
      if (!storage) return;
      if (Object.keys(kept).length === 0) storage.removeItem(OUTBOX_KEY);
      else storage.setItem(OUTBOX_KEY, JSON.stringify(kept));
    } catch {
      // a full or missing storage only loses the safety net, never the save itself
    }
  }

  /** The saves still waiting, oldest first. */
  pending(): ProgressEntry[] {
    return Object.values(this.read()).map((k) => k.entry);
  }

  private enqueue<T>(job: () => Promise<T>): Promise<T> {
    const run = this.queue.then(job, job);
    this.queue = run.catch(() => {});
    return run;
  }

  /**
   * Sends one save now. It fails as the request failed (the screen ignores that), but a save that
   * found no network is kept and replaces any older kept save of the same title and episode.
   */
  save(entry: ProgressEntry): Promise<void> {
    return this.enqueue(async () => {
      const account = this.deps.account();
      try {
        await this.deps.send(entry);
      } catch (err) {
        if (account !== null && isNetworkFailure(err)) {
          const kept = this.read();
          kept[slot(account, entry)] = { account, entry: { ...entry } };
          this.write(kept);
          this.armRetry();
        }
        throw err;
      }
      if (account !== null) {
        const kept = this.read();
        if (delete kept[slot(account, entry)]) this.write(kept);
      }
      // The service answers again: what waited can go now.
      this.flush().catch(() => {});
    });
  }

  /** Sends the kept saves of the signed-in account; stops at the first one that finds no service. */
  flush(): Promise<void> {
    return this.enqueue(async () => {
      const account = this.deps.account();
      if (account === null) return;
      for (const [key, keptSave] of Object.entries(this.read())) {
        if (keptSave?.account !== account) continue;
        try {
          await this.deps.send(keptSave.entry);
        } catch (err) {
          if (!isFinalRefusal(err)) return;
        }
        const now = this.read();
        if (JSON.stringify(now[key]) === JSON.stringify(keptSave)) {
          delete now[key];
          this.write(now);
        }
      }
      if (this.pending().length === 0) this.disarmRetry();
    });
  }

  /** Tries now, and again every RETRY_EVERY_MS and whenever the system says it is back online. */
  start(): Promise<void> {
    if (this.pending().length > 0) this.armRetry();
    return this.flush();
  }

  private armRetry(): void {
    if (this.retryTimer === null) {
      this.retryTimer = setInterval(() => this.flush().catch(() => {}), RETRY_EVERY_MS);
    }
    if (this.onlineListener === null && typeof window !== 'undefined') {
      this.onlineListener = () => this.flush().catch(() => {});
      window.addEventListener('online', this.onlineListener);
    }
  }

  private disarmRetry(): void {
    if (this.retryTimer !== null) clearInterval(this.retryTimer);
    this.retryTimer = null;
    if (this.onlineListener !== null && typeof window !== 'undefined') {
      window.removeEventListener('online', this.onlineListener);
    }
    this.onlineListener = null;
  }

  stop(): void {
    this.disarmRetry();
  }
}

export const progressOutbox = new ProgressOutbox({
  send: (entry) => ApiClient.saveProgress(entry),
  account: () => (session.user ? String(session.user.id) : null),
  storage: () => {
    try {
      return globalThis.localStorage ?? null;
    } catch {
      return null;
    }
  }
});

/** The watch screen's progress save: sent now, kept when there is no network. */
export function saveProgressKeepingPlace(entry: ProgressEntry): Promise<void> {
  return progressOutbox.save(entry);
}

/** Resolves once the session restore has settled, so kept saves know whose they are. */
async function sessionSettled(): Promise<void> {
  while (session.loading) await new Promise((r) => setTimeout(r, 250));
}

// After a restart, what was kept goes out as soon as the signed-in session is back.
registerStartupAction(async () => {
  await sessionSettled();
  await progressOutbox.start();
});
