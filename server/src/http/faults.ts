import type { FastifyInstance } from 'fastify';
import { HttpError } from './errors.ts';

/** What happens to requests of one operation: delayed, answered with a status, or cut off. */
export interface Fault {
  slowMs?: number;
  failStatus?: number;
  drop?: boolean;
  /** Affect only this many more requests, then switch itself off; absent means until cleared. */
  times?: number;
}

/**
 * Parses FAULTS: "browse=slow:1500;title=fail:503;play=drop;me=fail:500:2" — operation name, effect,
 * its value, and optionally how many requests it affects. Several effects for one operation are
 * joined with "+": "search=slow:800+fail:502".
 */
export function parseFaults(text: string): Record<string, Fault> {
  const out: Record<string, Fault> = {};
  for (const part of text.split(';').map((s) => s.trim()).filter(Boolean)) {
    const eq = part.indexOf('=');
    if (eq < 1) throw new Error(`FAULTS: "${part}" is not op=effect`);
    const op = part.slice(0, eq).trim();
    const fault: Fault = {};
    for (const effect of part.slice(eq + 1).split('+')) {
      const [kind, a, b] = effect.split(':');
      if (kind === 'slow') fault.slowMs = Number(a);
      else if (kind === 'fail') fault.failStatus = Number(a);
      else if (kind === 'drop') fault.drop = true;
      else throw new Error(`FAULTS: unknown effect "${effect}"`);
      const times = kind === 'drop' ? a : b;
      if (times !== undefined) fault.times = Number(times);
    }
    out[op] = checkFault(fault, op);
  }
  return out;
}

export function checkFault(f: Fault, op: string): Fault {
  const bad = (why: string) => { throw new Error(`fault for "${op}": ${why}`); };
  if (f.slowMs !== undefined && !(Number.isInteger(f.slowMs) && f.slowMs >= 0 && f.slowMs <= 600_000)) bad('slowMs must be 0..600000');
  if (f.failStatus !== undefined && !(Number.isInteger(f.failStatus) && f.failStatus >= 400 && f.failStatus <= 599)) bad('failStatus must be 400..599');
  if (f.times !== undefined && !(Number.isInteger(f.times) && f.times >= 1)) bad('times must be a positive integer');
  return f;
}

/** The switchboard; the operation "*" applies to every API operation without its own entry. */
export class Faults {
  private table: Record<string, Fault>;
  constructor(initial: Record<string, Fault>) {
    this.table = { ...initial };
  }
  list(): Record<string, Fault> {
    return structuredClone(this.table);
  }
  replace(table: Record<string, Fault>): void {
    this.table = { ...table };
  }
  /** The fault for one request of `op`, counting it down when limited. */
  take(op: string, isApi: boolean): Fault | null {
    const key = op in this.table ? op : isApi && '*' in this.table ? '*' : null;
    if (key === null) return null;
    const f = this.table[key];
    if (f.times !== undefined) {
      f.times -= 1;
      if (f.times <= 0) delete this.table[key];
    }
    return f;
  }
}

export function registerFaultHook(app: FastifyInstance, faults: Faults): void {
  app.addHook('onRequest', async (req, reply) => {
    const op = (req.routeOptions.config as { op?: string } | undefined)?.op;
    if (!op || op.startsWith('dev.')) return;
    const fault = faults.take(op, req.url.startsWith('/api/'));
    if (!fault) return;
    if (fault.slowMs) await new Promise((r) => setTimeout(r, fault.slowMs));
    if (fault.drop) {
      // The connection goes away without an answer; fastify is told the reply is handled.
      reply.hijack();
      req.raw.socket.destroy();
      return reply;
    }
    if (fault.failStatus) throw new HttpError(fault.failStatus, 'fault_injected', `Záměrná chyba ${fault.failStatus} (testovací přepínač).`);
  });
}
