// Process start to the page's first paint: the host against a bare WebKitGTK window showing the
// same UI build. Median of several alternating runs on a private Xvfb display; prints the ratio.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, chmodSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const runs = Number(process.env.BENCH_RUNS ?? 7);
const host = join(root, 'build/host/tavlo-testhooks');
const bare = join(root, 'build/bench/bare-window');
const work = mkdtempSync(join(tmpdir(), 'tavlo-bench-'));
const paintScript = readFileSync(join(import.meta.dirname, 'first_paint.js'), 'utf8');

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

async function startDisplay(): Promise<{ name: string; proc: ChildProcess }> {
  const proc = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe']
  });
  let text = '';
  (proc.stdio[3] as NodeJS.ReadableStream).on('data', (d) => (text += d.toString()));
  for (let i = 0; i < 150 && !text.includes('\n'); i++) await sleep(100);
  if (!text.includes('\n')) throw new Error('Xvfb did not start');
  return { name: `:${text.trim()}`, proc };
}

function timed(cmd: string, args: string[], env: NodeJS.ProcessEnv, paintOf: (out: string) => number | undefined) {
  return new Promise<number>((resolveRun, reject) => {
    const start = Date.now();
    const child = spawn(cmd, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (out += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 60000);
    child.on('exit', (code, signal) => {
      if (code !== 0) out += `\n(exit ${code ?? signal})`;
      clearTimeout(timer);
      const paint = paintOf(out);
      if (paint === undefined) reject(new Error(`${cmd}: no paint time after ${Date.now() - start} ms\n${out.slice(-600)}`));
      else resolveRun(paint - start);
    });
  });
}

const display = await startDisplay();
try {
  // The same renderer for both: Xvfb has no GPU, so WebKit's DMA-BUF renderer is off.
  const env = { ...process.env, DISPLAY: display.name, GDK_BACKEND: 'x11', WEBKIT_DISABLE_DMABUF_RENDERER: '1' };
  delete env.WAYLAND_DISPLAY;
  for (const d of ['data', 'cache', 'run']) mkdirSync(join(work, d));
  chmodSync(join(work, 'run'), 0o700);

  const hostScript = join(work, 'host.js');
  writeFileSync(
    hostScript,
    `window.__benchDone = (t) => window.__TAVLO__.invoke('test_report', { report: { paint: t } })` +
      `.then(() => window.__TAVLO__.invoke('test_close_window'));\n${paintScript}`
  );
  const bareScript = join(work, 'bare.js');
  writeFileSync(bareScript, `window.__benchDone = (t) => { document.title = 'painted:' + t; };\n${paintScript}`);

  const hostTimes: number[] = [];
  const bareTimes: number[] = [];
  for (let i = 0; i <= runs; i++) {
    const report = join(work, `report-${i}.jsonl`);
    const hostMs = await timed(
      host,
      [],
      {
        ...env,
        XDG_DATA_HOME: join(work, 'data'),
        XDG_CACHE_HOME: join(work, 'cache'),
        XDG_RUNTIME_DIR: join(work, 'run'),
        TAVLO_TEST_SCRIPT: hostScript,
        TAVLO_TEST_REPORT: report
      },
      () => (existsSync(report) ? JSON.parse(readFileSync(report, 'utf8').split('\n')[0]).report.paint : undefined)
    );
    const bareMs = await timed(bare, [join(root, 'ui/build'), bareScript], env, (out) => {
      const m = /painted (\d+)/.exec(out);
      return m ? Number(m[1]) : undefined;
    });
    if (i === 0) continue; // the first pair warms the disk cache
    hostTimes.push(hostMs);
    bareTimes.push(bareMs);
  }
  const h = median(hostTimes);
  const b = median(bareTimes);
  console.log(`host   start to first paint, median of ${runs}: ${h} ms  (runs: ${hostTimes.join(', ')})`);
  console.log(`bare   start to first paint, median of ${runs}: ${b} ms  (runs: ${bareTimes.join(', ')})`);
  console.log(`ratio host / bare WebKitGTK window: ${(h / b).toFixed(2)}`);
} finally {
  display.proc.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}
