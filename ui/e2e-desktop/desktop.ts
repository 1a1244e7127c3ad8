// The parts of the desktop journey outside the application: a private X server with a window
// manager, the development service, the test-hooks host, mpv's own socket, screenshots and X input.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, statSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const repoRoot = path.resolve(import.meta.dirname ?? __dirname, '../..');

export class Processes {
  private children: ChildProcess[] = [];

  start(command: string, args: string[], options: Parameters<typeof spawn>[2] = {}): ChildProcess {
    const child = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], ...options });
    this.children.push(child);
    return child;
  }

  /** Ends what this test started, newest first, by its own process id. */
  async stopAll(): Promise<void> {
    for (const child of this.children.reverse()) {
      if (child.exitCode !== null || child.signalCode !== null) continue;
      child.kill('SIGTERM');
      const exited = new Promise((r) => child.once('exit', r));
      const timer = new Promise((r) => setTimeout(r, 5000));
      if ((await Promise.race([exited.then(() => true), timer.then(() => false)])) === false) child.kill('SIGKILL');
    }
    this.children = [];
  }
}

/** Starts Xvfb on a display it picks itself and openbox on it; resolves to the display name. */
export async function startDisplay(procs: Processes, width: number, height: number): Promise<string> {
  const xvfb = procs.start('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe']
  });
  const number = await new Promise<string>((resolve, reject) => {
    let out = '';
    (xvfb.stdio[3] as NodeJS.ReadableStream).on('data', (d: Buffer) => {
      out += d.toString();
      if (out.includes('\n')) resolve(out.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended (${code})`)));
  });
  const display = `:${number}`;
  procs.start('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
  // openbox owns the screen once it answers the window-manager check
  for (let i = 0; i < 50; i++) {
    const { stdout } = await run('xprop', ['-root', '-display', display, '_NET_SUPPORTING_WM_CHECK']).catch(() => ({ stdout: '' }));
    if (stdout.includes('window id')) break;
    await new Promise((r) => setTimeout(r, 100));
  }
  return display;
}

/** Puts the two media samples in a private folder (from the service's prepared data, or made anew). */
export async function prepareMedia(dir: string): Promise<void> {
  mkdirSync(dir, { recursive: true });
  const prepared = path.join(repoRoot, 'server', 'data', 'media');
  const files = ['sample.mkv', 'sample.webm'];
  if (files.every((f) => existsSync(path.join(prepared, f)))) {
    for (const f of files) copyFileSync(path.join(prepared, f), path.join(dir, f));
    return;
  }
  await run(process.execPath, ['--import', 'tsx', '-e', `import('./src/setup/media.ts').then((m) => m.ensureMedia(${JSON.stringify(dir)}))`], {
    cwd: path.join(repoRoot, 'server')
  });
}

/**
 * The development service at the address the desktop build has compiled in. The test runs in a
 * private network namespace (scripts/test.d/80-desktop-e2e), so that address is ours alone.
 */
export async function startService(procs: Processes, workDir: string): Promise<string> {
  await prepareMedia(path.join(workDir, 'media'));
  const child = procs.start(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: path.join(repoRoot, 'server'),
    env: {
      ...process.env,
      PORT: '8787',
      HOST: '127.0.0.1',
      DB_PATH: path.join(workDir, 'tavlo.db'),
      MEDIA_DIR: path.join(workDir, 'media'),
      SEED_DEMO: '1',
      LOG: '0'
    }
  });
  child.stderr!.resume();
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the development service did not start within 90 s')), 90_000);
    readline.createInterface({ input: child.stdout! }).on('line', (line) => {
      const m = /TAVLO service listening on (http:\/\/\S+)/.exec(line);
      if (m) {
        clearTimeout(timer);
        resolve(m[1].replace(/\/+$/, ''));
      }
    });
    child.once('exit', (code) => reject(new Error(`the development service ended (${code})`)));
  });
}

export interface HostRun {
  child: ChildProcess;
  runtimeDir: string;
  reportFile: string;
  log: () => string;
}

/** Starts the test-hooks build of the application with a fresh profile and the page script. */
export function startHost(procs: Processes, display: string, workDir: string, pageScript: string): HostRun {
  const binary = process.env.TAVLO_HOST_BINARY || path.join(repoRoot, 'build', 'host', 'tavlo-testhooks');
  if (!existsSync(binary)) throw new Error(`${binary} is missing: build the host first (scripts/build)`);
  const home = path.join(workDir, 'home');
  const runtimeDir = path.join(workDir, 'runtime');
  // mpv's own configuration of the test profile: this machine has no sound device (a null output keeps
  // audio-track switching as it is with speakers), and Xvfb has no GPU, so mpv must be allowed its software
  // renderer or it refuses to draw into our window and opens a window of its own.
  mkdirSync(path.join(home, 'config', 'mpv'), { recursive: true });
  writeFileSync(path.join(home, 'config', 'mpv', 'mpv.conf'), 'gpu-sw=yes\nao=null\n');
  mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  const reportFile = path.join(workDir, 'report.jsonl');
  let log = '';
  const child = procs.start(binary, [], {
    env: {
      ...process.env,
      DISPLAY: display,
      HOME: home,
      XDG_RUNTIME_DIR: runtimeDir,
      XDG_DATA_HOME: path.join(home, 'data'),
      XDG_CACHE_HOME: path.join(home, 'cache'),
      XDG_CONFIG_HOME: path.join(home, 'config'),
      TAVLO_TEST_SCRIPT: pageScript,
      TAVLO_TEST_REPORT: reportFile,
      GDK_BACKEND: 'x11'
    }
  });
  child.stdout!.on('data', (d) => (log += d));
  child.stderr!.on('data', (d) => (log += d));
  return { child, runtimeDir, reportFile, log: () => log.slice(-6000) };
}

export type Report = Record<string, unknown> & { checkpoint?: string; failed?: string };

export function readReports(file: string): Report[] {
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((l) => JSON.parse(l) as Report & { report?: Report })
    .map((r) => (r.report && typeof r.report === 'object' ? r.report : r)); // the host may wrap each record
}

/** Waits for the page script's checkpoint; a failure reported by the page ends the wait at once. */
export async function waitForCheckpoint(host: HostRun, name: string, timeoutMs = 90_000): Promise<Report> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const reports = readReports(host.reportFile);
    const failed = reports.find((r) => r.failed);
    if (failed) throw new Error(`the page reported: ${JSON.stringify(failed)}\nbefore: ${JSON.stringify(reports.map((r) => [r.checkpoint, r.path]))}`);
    const hit = reports.find((r) => r.checkpoint === name);
    if (hit) return hit;
    if (host.child.exitCode !== null) throw new Error(`the application ended (${host.child.exitCode}):\n${host.log()}`);
    if (Date.now() > end) throw new Error(`no checkpoint "${name}"; last reports: ${JSON.stringify(reports.slice(-2))}\n${host.log()}`);
    await new Promise((r) => setTimeout(r, 150));
  }
}

export async function appWindow(display: string, pid: number): Promise<{ id: string; x: number; y: number; width: number; height: number }> {
  const env = { ...process.env, DISPLAY: display };
  for (let i = 0; i < 100; i++) {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { env }).catch(() => ({ stdout: '' }));
    const ids = stdout.split('\n').filter(Boolean);
    for (const id of ids) {
      const geo = await run('xdotool', ['getwindowgeometry', '--shell', id], { env });
      const v = Object.fromEntries(geo.stdout.split('\n').filter(Boolean).map((l) => l.split('=')));
      if (Number(v.WIDTH) > 200) return { id, x: Number(v.X), y: Number(v.Y), width: Number(v.WIDTH), height: Number(v.HEIGHT) };
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error('the application window did not appear');
}

/** Real key presses on the X display, to the application's window. */
export async function pressKeys(display: string, windowId: string, ...keys: string[]): Promise<void> {
  const env = { ...process.env, DISPLAY: display };
  await run('xdotool', ['windowactivate', '--sync', windowId], { env }).catch(() => {});
  for (const key of keys) {
    // "shift+X": the modifier held down around the key, as a person does it
    const [mod, base] = key.includes('+') ? key.split('+') : [null, key];
    if (mod) await run('xdotool', ['keydown', mod === 'shift' ? 'Shift_L' : mod], { env });
    await run('xdotool', ['key', base], { env });
    if (mod) await run('xdotool', ['keyup', mod === 'shift' ? 'Shift_L' : mod], { env });
    await new Promise((r) => setTimeout(r, 150));
  }
}

export async function movePointer(display: string, x: number, y: number): Promise<void> {
  await run('xdotool', ['mousemove', String(Math.round(x)), String(Math.round(y))], { env: { ...process.env, DISPLAY: display } });
}

export interface Shot {
  width: number;
  height: number;
  rgb: Buffer;
}

/** What the X server shows in a rectangle of the screen (the page and the player window beneath it). */
export async function grab(display: string, x: number, y: number, width: number, height: number, pngPath?: string): Promise<Shot> {
  const env = { ...process.env, DISPLAY: display };
  const crop = `${width}x${height}+${x}+${y}`;
  if (pngPath) await run('import', ['-window', 'root', '-crop', crop, '+repage', pngPath], { env });
  const { stdout } = await run('import', ['-window', 'root', '-crop', crop, '+repage', '-depth', '8', 'rgb:-'], {
    env,
    encoding: 'buffer',
    maxBuffer: 64 * 1024 * 1024
  });
  return { width, height, rgb: stdout as unknown as Buffer };
}

/** Share of near-black pixels and the number of distinct coarse colours in a rectangle of a shot. */
export function colourStats(shot: Shot, rx: number, ry: number, rw: number, rh: number) {
  const colours = new Set<number>();
  let black = 0;
  let bright = 0;
  let total = 0;
  for (let y = Math.max(0, ry); y < Math.min(shot.height, ry + rh); y += 2) {
    for (let x = Math.max(0, rx); x < Math.min(shot.width, rx + rw); x += 2) {
      const i = (y * shot.width + x) * 3;
      const [r, g, b] = [shot.rgb[i], shot.rgb[i + 1], shot.rgb[i + 2]];
      total++;
      if (r + g + b < 40) black++;
      if (r > 220 && g > 220 && b > 220) bright++;
      colours.add(((r >> 6) << 4) | ((g >> 6) << 2) | (b >> 6));
    }
  }
  return { blackShare: black / total, brightShare: bright / total, colours: colours.size };
}

/** The mpv processes started for this test's runtime folder. */
export function mpvProcesses(runtimeDir: string): number[] {
  const pids: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!path.basename(readlinkSync(`/proc/${entry}/exe`)).startsWith('mpv')) continue;
      const cmd = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
      if (cmd.includes(runtimeDir)) pids.push(Number(entry));
    } catch {
      // the process ended while we looked
    }
  }
  return pids;
}

/** mpv's own IPC socket under the test's runtime folder. */
export function mpvSocket(runtimeDir: string): string | null {
  const stack = [runtimeDir];
  while (stack.length) {
    const dir = stack.pop()!;
    for (const name of readdirSync(dir)) {
      const p = path.join(dir, name);
      const st = statSync(p);
      if (st.isSocket() && name.includes('mpv')) return p;
      if (st.isDirectory()) stack.push(p);
    }
  }
  return null;
}

/** Asks mpv for a property over a second connection of its own socket. */
export function mpvProperty(socketPath: string, name: string): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const socket = net.createConnection(socketPath);
    const timer = setTimeout(() => {
      socket.destroy();
      reject(new Error(`mpv did not answer for ${name}`));
    }, 5000);
    const requestId = Math.floor(Math.random() * 1e9);
    socket.on('connect', () => socket.write(`${JSON.stringify({ command: ['get_property', name], request_id: requestId })}\n`));
    readline.createInterface({ input: socket }).on('line', (line) => {
      const msg = JSON.parse(line) as { request_id?: number; error?: string; data?: unknown };
      if (msg.request_id !== requestId) return;
      clearTimeout(timer);
      socket.end();
      if (msg.error !== 'success') reject(new Error(`mpv: ${name}: ${msg.error}`));
      else resolve(msg.data);
    });
    socket.on('error', (e) => {
      clearTimeout(timer);
      reject(e);
    });
  });
}

export function tempDir(): string {
  return mkdtempSync(path.join(os.tmpdir(), 'tavlo-desktop-e2e-'));
}

/** The X window tree, for the report when the picture is not where it belongs. */
export async function windowTree(display: string): Promise<string> {
  const { stdout } = await run('xwininfo', ['-root', '-tree'], { env: { ...process.env, DISPLAY: display } }).catch((e) => ({ stdout: String(e) }));
  return stdout;
}

/** Shares of a rectangle covered by each of the six full-strength colours of a test picture's bars. */
export function barColourShares(shot: Shot, area: { x: number; y: number; width: number; height: number }): number[] {
  const targets = [
    [255, 0, 0], [0, 255, 0], [255, 255, 0], [0, 0, 255], [255, 0, 255], [0, 255, 255]
  ];
  const counts = targets.map(() => 0);
  let total = 0;
  for (let y = Math.max(0, area.y); y < Math.min(shot.height, area.y + area.height); y += 3) {
    for (let x = Math.max(0, area.x); x < Math.min(shot.width, area.x + area.width); x += 3) {
      const i = (y * shot.width + x) * 3;
      total++;
      targets.forEach(([r, g, b], k) => {
        if (Math.abs(shot.rgb[i] - r) < 60 && Math.abs(shot.rgb[i + 1] - g) < 60 && Math.abs(shot.rgb[i + 2] - b) < 60) counts[k]++;
      });
    }
  }
  return counts.map((c) => c / total);
}
