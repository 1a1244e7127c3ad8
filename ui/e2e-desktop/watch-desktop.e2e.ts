// The watch journey in the real desktop application with the real mpv under a private X server:
// the picture shows beneath the controls, the Matroska sample's audio and subtitle tracks are listed
// and switchable, the subtitle style reaches mpv's properties, keys reach the player, and leaving
// saves the place and stops the player process.
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { test, expect } from '@playwright/test';
import {
  appWindow,
  barColourShares,
  colourStats,
  grab,
  movePointer,
  mpvProcesses,
  mpvProperty,
  mpvSocket,
  pressKeys,
  Processes,
  startDisplay,
  startHost,
  startService,
  tempDir,
  windowTree,
  waitForCheckpoint,
  type HostRun
} from './desktop';

const SCREEN = { width: 1600, height: 1000 };

interface Snapshot {
  path: string;
  backend: string | null;
  transparent: boolean;
  bodyBackground: string;
  time: string;
  tracksButton: string | null;
  trackEntries: { text: string; checked: boolean }[];
  panels: Record<'tracks' | 'style' | 'bar', { x: number; y: number; width: number; height: number } | null>;
  viewport: { width: number; height: number };
}

test('the desktop application plays a stream through mpv beneath its own controls', async ({}, testInfo) => {
  const procs = new Processes();
  const work = tempDir();
  let host: HostRun | null = null;
  try {
    const display = await startDisplay(procs, SCREEN.width, SCREEN.height);
    const service = await startService(procs, work);
    const login = await fetch(`${service}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ username: 'demo.vip', password: 'vip-heslo', deviceName: 'TAVLO e2e' })
    }).then((r) => r.json() as Promise<{ accessToken: string }>);
    const serviceGet = <T>(p: string) =>
      fetch(`${service}${p}`, { headers: { Authorization: `Bearer ${login.accessToken}` } }).then((r) => r.json() as Promise<T>);

    host = startHost(procs, display, work, path.join(import.meta.dirname ?? __dirname, 'watch-journey.page.js'));
    const win = await appWindow(display, host.child.pid!);
    // a moment for the web view to paint what the page just changed
    const shot = async (name: string) => {
      await new Promise((r) => setTimeout(r, 700));
      return grab(display, win.x, win.y, win.width, win.height, testInfo.outputPath(name));
    };

    // --- playing: the page is transparent and mpv's picture shows beneath the controls
    const playing = (await waitForCheckpoint(host, 'playing', 120_000)) as unknown as Snapshot;
    expect(playing.path).toMatch(/^\/watch\?stream=146&title=10/);
    expect(playing).toMatchObject({ backend: 'mpv', transparent: true, bodyBackground: 'rgba(0, 0, 0, 0)' });
    expect(playing.tracksButton).toContain('2 zvuk / 1 tit.');
    const socket = mpvSocket(host.runtimeDir);
    expect(socket, 'mpv socket under the test runtime folder').not.toBeNull();
    expect(mpvProcesses(host.runtimeDir)).toHaveLength(1);
    expect(await mpvProperty(socket!, 'pause')).toBe(false);

    await movePointer(display, win.x + win.width / 2, win.y + win.height / 2);
    const controls = await shot('desktop-controls.png');
    writeFileSync(testInfo.outputPath('windows.txt'), `${JSON.stringify({ win, bar: playing.panels.bar })}\n${await windowTree(display)}`);
    const bar = playing.panels.bar!;
    // Above the bar: mpv's test picture (full-strength colour bars) across the window, not a black
    // page and not a stale paint of an earlier screen.
    const pictureArea = { x: 0, y: 80, width: win.width, height: Math.max(50, Math.floor(bar.y) - 120) };
    const bars = barColourShares(controls, pictureArea);
    expect(bars.filter((share) => share > 0.04).length, `colour bar shares ${bars.map((b) => b.toFixed(3))}`).toBeGreaterThanOrEqual(4);
    expect(colourStats(controls, pictureArea.x, pictureArea.y, pictureArea.width, pictureArea.height).blackShare).toBeLessThan(0.3);
    // The control row: light icons and text drawn over the darkened picture.
    const rowStats = colourStats(controls, Math.floor(bar.x), Math.floor(bar.y + bar.height - 90), Math.floor(bar.width), 45);
    expect(rowStats.brightShare).toBeGreaterThan(0.003);

    // --- keys are real X key presses to the window
    const before = (await mpvProperty(socket!, 'time-pos')) as number;
    await pressKeys(display, win.id, 'Right');
    await expect.poll(async () => (await mpvProperty(socket!, 'time-pos')) as number).toBeGreaterThan(before + 8);
    await pressKeys(display, win.id, 'F9');

    // --- tracks listed from the Matroska sample
    const tracks = (await waitForCheckpoint(host, 'tracks-open')) as unknown as Snapshot;
    expect(tracks.trackEntries.map((e) => e.text)).toEqual([
      'Čeština Čeština',
      'Angličtina English',
      'Vypnuto',
      'Čeština České titulky'
    ]);
    // The ticks follow mpv's own choice of tracks.
    const aid = await mpvProperty(socket!, 'aid');
    const sid = await mpvProperty(socket!, 'sid');
    expect(tracks.trackEntries.map((e) => e.checked)).toEqual([aid === 1, aid === 2, sid === false || sid === 'no', sid === 1]);
    await shot('desktop-track-panel.png');
    await pressKeys(display, win.id, 'F9');

    // --- switched: English audio and subtitles off, as mpv itself says
    const switched = (await waitForCheckpoint(host, 'tracks-switched').catch(async (e) => {
      const tl = await mpvProperty(socket!, 'track-list').catch((x) => String(x));
      throw new Error(`${e.message}\nmpv aid ${JSON.stringify(await mpvProperty(socket!, 'aid').catch(String))} track-list ${JSON.stringify(tl)}`);
    })) as unknown as Snapshot;
    expect(switched.trackEntries, JSON.stringify(switched.trackEntries)).toEqual([
      { text: 'Čeština Čeština', checked: false },
      { text: 'Angličtina English', checked: true },
      { text: 'Vypnuto', checked: true },
      { text: 'Čeština České titulky', checked: false }
    ]);
    expect(await mpvProperty(socket!, 'aid')).toBe(2);
    expect([false, 'no']).toContain(await mpvProperty(socket!, 'sid'));
    await pressKeys(display, win.id, 'F9');

    // --- the style panel's changes reach mpv's subtitle properties
    await waitForCheckpoint(host, 'style');
    await shot('desktop-style-panel.png');
    expect(await mpvProperty(socket!, 'sid')).toBe(1);
    expect(await mpvProperty(socket!, 'sub-font-size')).toBe(70);
    expect(await mpvProperty(socket!, 'sub-border-size')).toBe(5);
    expect(String(await mpvProperty(socket!, 'sub-color')).toLowerCase()).toMatch(/ffcc00$/);
    expect(await mpvProperty(socket!, 'sub-pos')).toBe(100);
    expect(await mpvProperty(socket!, 'sub-ass-override')).toBe('scale');
    await pressKeys(display, win.id, 'F9');

    // --- Escape closes the panel; "f" fills the screen and again leaves it
    await pressKeys(display, win.id, 'Escape', 'm');
    await expect.poll(() => mpvProperty(socket!, 'mute')).toBe(true);
    await pressKeys(display, win.id, 'm', 'f');
    await expect.poll(() => mpvProperty(socket!, 'mute')).toBe(false);
    await expect.soft.poll(async () => (await appWindow(display, host!.child.pid!)).width, { timeout: 5000 }).toBe(SCREEN.width);
    await pressKeys(display, win.id, 'f');
    await expect.soft.poll(async () => (await appWindow(display, host!.child.pid!)).width, { timeout: 5000 }).toBeLessThan(SCREEN.width);

    // --- jumps: +10 s twice, −10 s, then on past 40 s; Escape leaves:
    // the progress goes out first, then the player stops
    const timePos = async () => (await mpvProperty(socket!, 'time-pos')) as number;
    /** One real key press, then mpv's position moved by about `by` seconds. */
    const jump = async (key: string, by: number) => {
      const from = await timePos();
      await pressKeys(display, win.id, key);
      if (by > 0) await expect.poll(timePos).toBeGreaterThan(from + by - 2);
      else await expect.poll(timePos).toBeLessThan(Math.max(from + by + 2, 3));
    };
    await jump('Right', 10);
    await jump('Right', 10);
    await jump('Left', -10).catch((e) => expect.soft(String(e), 'ArrowLeft reached the player').toBe(''));
    for (let i = 0; i < 4 && (await timePos()) < 42; i++) await jump('Right', 10);
    expect(await timePos()).toBeGreaterThan(40);
    await pressKeys(display, win.id, 'Escape');
    const left = await waitForCheckpoint(host, 'left');
    expect(left.path).toBe('/title/10');
    await expect.poll(() => mpvProcesses(host!.runtimeDir), { timeout: 10_000 }).toEqual([]);
    const title = await serviceGet<{ progress: { positionSec: number; finished: boolean } | null }>('/api/title/10');
    expect(title.progress?.finished).toBe(false);
    expect(title.progress!.positionSec).toBeGreaterThan(40);
  } finally {
    await procs.stopAll();
    // mpv outlives the host by design; a player this test caused and that is still there goes too
    if (host) for (const pid of mpvProcesses(host.runtimeDir)) process.kill(pid, 'SIGKILL');
    for (let i = 0; i < 50 && host && mpvProcesses(host.runtimeDir).length > 0; i++) await new Promise((r) => setTimeout(r, 100));
    rmSync(work, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  }
});
