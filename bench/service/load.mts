// Browse and title requests under load against the real development service (temp database,
// ephemeral port): latency percentiles and throughput per scenario.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const serverDir = resolve(fileURLToPath(new URL('.', import.meta.url)), '../../server');
const DURATION_MS = Number(process.env.BENCH_SECONDS ?? 8) * 1000;
const CONCURRENCY = Number(process.env.BENCH_CONCURRENCY ?? 16);

async function start(dir: string) {
  const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: serverDir,
    env: { ...process.env, PORT: '0', HOST: '127.0.0.1', DB_PATH: join(dir, 'bench.db'), SEED_DEMO: '1', LOG: '0', FAULTS: '' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const base = await new Promise<string>((ok, fail) => {
    let out = '';
    child.stdout!.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/\S+)/.exec(out);
      if (m) ok(m[1]);
    });
    child.on('exit', (c) => fail(new Error(`service exited ${c}`)));
  });
  return { base, stop: () => new Promise<void>((r) => { child.once('exit', () => r()); child.kill('SIGTERM'); }) };
}

function percentile(sorted: number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function scenario(name: string, nextUrl: (i: number) => string, headers: Record<string, string>) {
  const latencies: number[] = [];
  let errors = 0;
  let i = 0;
  const end = performance.now() + DURATION_MS;
  const worker = async () => {
    while (performance.now() < end) {
      const url = nextUrl(i++);
      const t0 = performance.now();
      const res = await fetch(url, { headers });
      await res.arrayBuffer();
      latencies.push(performance.now() - t0);
      if (res.status !== 200) errors++;
    }
  };
  await Promise.all(Array.from({ length: CONCURRENCY }, worker));
  latencies.sort((a, b) => a - b);
  const f = (n: number) => n.toFixed(1).padStart(7);
  console.log(`${name.padEnd(34)} ${String(latencies.length).padStart(7)} req ${(latencies.length / (DURATION_MS / 1000)).toFixed(0).padStart(6)} req/s` +
    `  p50 ${f(percentile(latencies, 50))}  p90 ${f(percentile(latencies, 90))}  p99 ${f(percentile(latencies, 99))}  max ${f(latencies[latencies.length - 1])} ms  errors ${errors}`);
}

const dir = mkdtempSync(join(tmpdir(), 'tavlo-bench-'));
const svc = await start(dir);
try {
  const login = await fetch(`${svc.base}/api/auth/login`, {
    method: 'POST', headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ username: 'demo.vip', password: 'vip-heslo', deviceName: 'bench' }),
  });
  const { accessToken } = (await login.json()) as { accessToken: string };
  const auth = { authorization: `Bearer ${accessToken}` };
  const browses = ['sort=popular&limit=20', 'type=movie&sort=rating&available=true&limit=40', 'anime=only&limit=20', 'genre=Drama&sort=newest&limit=40&page=2', 'type=tv&sort=title&limit=40&page=3', 'minRating=7.5&anime=exclude&limit=20'];
  console.log(`concurrency ${CONCURRENCY}, ${DURATION_MS / 1000} s per scenario`);
  await scenario('browse (anonymous, 6 filter sets)', (i) => `${svc.base}/api/browse?${browses[i % browses.length]}`, {});
  await scenario('browse (signed in)', (i) => `${svc.base}/api/browse?${browses[i % browses.length]}`, auth);
  await scenario('title (signed in, ids 1..320)', (i) => `${svc.base}/api/title/${(i * 37) % 320 + 1}`, auth);
  await scenario('search (anonymous)', (i) => `${svc.base}/api/search?q=${['les', 'cerna', 'distant', 'ryuu no'][i % 4]}&limit=50`, {});
} finally {
  await svc.stop();
  rmSync(dir, { recursive: true, force: true });
}
