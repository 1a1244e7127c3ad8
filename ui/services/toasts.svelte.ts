// Transient notifications drawn by the frame in the bottom-right corner.

export type ToastKind = 'info' | 'ok' | 'error';

export interface Toast {
  id: number;
  message: string;
  kind: ToastKind;
}

export const TOAST_LIFETIME: Record<ToastKind, number> = { ok: 3000, info: 4000, error: 7000 };

export class ToastStore {
  items = $state<Toast[]>([]);
  #nextId = 1;

  push(message: string, kind: ToastKind = 'info', lifetime: number = TOAST_LIFETIME.info): number {
    const id = this.#nextId++;
    this.items = [...this.items, { id, message, kind }];
    setTimeout(() => this.dismiss(id), lifetime);
    return id;
  }

  error(message: string): number {
    return this.push(message, 'error', TOAST_LIFETIME.error);
  }

  ok(message: string): number {
    return this.push(message, 'ok', TOAST_LIFETIME.ok);
  }

  dismiss(id: number): void {
    if (!this.items.some((t) => t.id === id)) return;
    this.items = this.items.filter((t) => t.id !== id);
  }
}

export const toasts = new ToastStore();
