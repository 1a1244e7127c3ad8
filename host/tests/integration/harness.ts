// Starts the real host under a private Xvfb display with openbox, each run with its own profile,
// runtime folder and report file. Results come from a page script through the bridge (test_report).
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync, chmodSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

export const repoRoot = resolve(import.meta.dirname, '../../..');
export const hostBinary = process.env.TAVLO_TEST_HOST ?? join(repoRoot, 'build/host/tavlo-testhooks');

export const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

export async function waitFor<T>(what: string, probe: () => T | undefined | false, timeoutMs = 30000): Promise<T> {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = probe();
    if (v !== undefined && v !== false) return v as T;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

/** A private X display (Xvfb -displayfd) with openbox as the window manager. */
export class Display {
  name = '';
  private procs: ChildProcess[] = [];

  async start(): Promise<void> {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1000x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'ignore', 'ignore', 'pipe']
    });
    this.procs.push(xvfb);
    const pipe = xvfb.stdio[3] as NodeJS.ReadableStream;
    let text = '';
    pipe.on('data', (d) => (text += d.toString()));
    const number = await waitFor('Xvfb display number', () => (text.includes('\n') ? text.trim() : undefined), 15000);
    this.name = `:${number}`;
    const openbox = spawn('openbox', ['--sm-disable'], { env: { ...process.env, DISPLAY: this.name }, stdio: 'ignore' });
    this.procs.push(openbox);
    await waitFor('openbox', () => {
      const r = spawnSync('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env: { ...process.env, DISPLAY: this.name } });
      return r.status === 0 && /window id/.test(r.stdout.toString());
    });
  }

  run(cmd: string, args: string[]): { status: number | null; out: string } {
    const r = spawnSync(cmd, args, { env: { ...process.env, DISPLAY: this.name }, timeout: 15000 });
    return { status: r.status, out: r.stdout.toString().trim() };
  }

  stop(): void {
    for (const p of this.procs.reverse()) if (p.exitCode === null) p.kill('SIGTERM');
    this.procs = [];
  }
}

/** Per-user state that survives restarts: profile, cache and runtime folder. */
export class UserHome {
  root = mkdtempSync(join(tmpdir(), 'tavlo-host-'));
  /** Where the stand-in default browser writes each address it is asked to open. */
  opened = join(this.root, 'opened.txt');
  constructor() {
    for (const d of ['data', 'cache', 'run', 'config', 'data/applications']) mkdirSync(join(this.root, d));
    chmodSync(join(this.root, 'run'), 0o700);
    // The user's default handler for web and mail addresses: a program that records the address.
    const recorder = join(this.root, 'record-open.sh');
    writeFileSync(recorder, `#!/bin/sh\necho "$1" >> '${this.opened}'\n`);
    chmodSync(recorder, 0o755);
    writeFileSync(
      join(this.root, 'data/applications/tavlo-test-opener.desktop'),
      `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${recorder} %u\n` +
        'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n'
    );
    writeFileSync(
      join(this.root, 'config/mimeapps.list'),
      '[Default Applications]\n' +
        ['http', 'https', 'mailto', 'tel'].map((s) => `x-scheme-handler/${s}=tavlo-test-opener.desktop\n`).join('')
    );
  }
  openedAddresses(): string[] {
    return existsSync(this.opened) ? readFileSync(this.opened, 'utf8').split('\n').filter(Boolean) : [];
  }
  remove(): void {
    rmSync(this.root, { recursive: true, force: true });
  }
}

export class HostRun {
  proc: ChildProcess;
  exit: Promise<number | null>;
  output = '';
  private reportPath: string;
  private scriptPath = '';

  constructor(display: Display, home: UserHome, pageScript: string | null, args: string[] = []) {
    const tag = Math.random().toString(36).slice(2);
    this.reportPath = join(home.root, `report-${tag}.jsonl`);
    const env: NodeJS.ProcessEnv = {
      ...process.env,
      DISPLAY: display.name,
      GDK_BACKEND: 'x11',
      // Xvfb has no GPU: WebKit's DMA-BUF renderer shows nothing there, its older path paints.
      WEBKIT_DISABLE_DMABUF_RENDERER: '1',
      XDG_DATA_HOME: join(home.root, 'data'),
      XDG_CACHE_HOME: join(home.root, 'cache'),
      XDG_CONFIG_HOME: join(home.root, 'config'),
      XDG_DATA_DIRS: '/usr/share',
      XDG_RUNTIME_DIR: join(home.root, 'run'),
      TAVLO_TEST_REPORT: this.reportPath
    };
    delete env.WAYLAND_DISPLAY;
    delete env.DBUS_SESSION_BUS_ADDRESS;
    if (pageScript !== null) {
      this.scriptPath = join(home.root, `script-${tag}.js`);
      writeFileSync(this.scriptPath, pageScript);
      env.TAVLO_TEST_SCRIPT = this.scriptPath;
    } else {
      delete env.TAVLO_TEST_SCRIPT;
    }
    this.proc = spawn(hostBinary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
    this.proc.stdout!.on('data', (d) => (this.output += d.toString()));
    this.proc.stderr!.on('data', (d) => (this.output += d.toString()));
    this.exit = new Promise((res) => this.proc.on('exit', (code) => res(code)));
  }

  /** The page script that copies started from now on (a relaunch) will run. */
  replaceScript(pageScript: string): void {
    writeFileSync(this.scriptPath, pageScript);
  }

  /** Reports in order; each is the page's object plus `pid`, the reporting process. */
  reports(): any[] {
    if (!existsSync(this.reportPath)) return [];
    return readFileSync(this.reportPath, 'utf8')
      .split('\n')
      .filter((l) => l.trim())
      .map((l) => JSON.parse(l))
      .map((l) => ({ ...l.report, pid: l.pid }));
  }

  async report(timeoutMs = 45000): Promise<any> {
    return waitFor(
      `a report from the page (host output so far: ${this.output.slice(-400)})`,
      () => {
        if (this.proc.exitCode !== null && this.reports().length === 0) {
          throw new Error(`host exited with ${this.proc.exitCode}: ${this.output.slice(-800)}`);
        }
        return this.reports()[0];
      },
      timeoutMs
    );
  }

  async stop(): Promise<number | null> {
    if (this.proc.exitCode === null) this.proc.kill('SIGTERM');
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 10000);
    const code = await this.exit;
    clearTimeout(timer);
    return code;
  }
}

/** Page-script helpers shared by the scenarios (plain JavaScript, run in the page). */
export const pagePrelude = `
const settle = (p) => p.then((v) => ({ ok: true, v }), (e) => ({ ok: false, e: typeof e === 'string' ? e : String(e) }));
const until = async (probe, ms = 5000) => {
  const end = Date.now() + ms;
  while (Date.now() < end) { const v = await probe(); if (v) return v; await new Promise((r) => setTimeout(r, 50)); }
  return false;
};
const report = (r) => window.__TAVLO__.invoke('test_report', { report: r });
`;
