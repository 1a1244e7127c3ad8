import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import * as bridge from './hostBridge';

const pageBridgeSource = readFileSync(resolve(__dirname, '../../host/bridge/scripts/page_bridge.js'), 'utf8');

type Request = { callId: number; command: string; args: Record<string, unknown> };

describe('outside the desktop host', () => {
  test('only isDesktopHost answers; every other call rejects with the Czech text', async () => {
    expect(bridge.isDesktopHost()).toBe(false);
    const calls: [string, () => Promise<unknown>][] = [
      ['invoke', () => bridge.invoke('mpv_start')],
      ['listen', () => bridge.listen('mpv://exit', () => {})],
      ['setWindowFullscreen', () => bridge.setWindowFullscreen(true)],
      ['isWindowFullscreen', () => bridge.isWindowFullscreen()],
      ['openFileDialog', () => bridge.openFileDialog()],
      ['relaunch', () => bridge.relaunch()]
    ];
    for (const [name, call] of calls) {
      await expect(call(), name).rejects.toBe(bridge.OUTSIDE_HOST_TEXT);
    }
    expect(() => bridge.createChannel(() => {})).toThrow(bridge.OUTSIDE_HOST_TEXT);
  });
});

// The injected page-side bridge, run in this document; the host's relay is played by the test.
describe('the injected page bridge', () => {
  let requests: Request[];
  const onOut = (e: Event) => requests.push(JSON.parse((e as CustomEvent).detail));
  const fromHost = (message: unknown) =>
    document.dispatchEvent(new CustomEvent('tavlo-bridge:in', { detail: JSON.stringify(message) }));
  const answer = (r: Request, value: unknown) => fromHost({ kind: 'reply', callId: r.callId, ok: true, value });

  beforeEach(() => {
    requests = [];
    document.addEventListener('tavlo-bridge:out', onOut);
    if (!('__TAVLO__' in window)) new Function(pageBridgeSource)();
  });
  afterEach(() => document.removeEventListener('tavlo-bridge:out', onOut));

  test('wrappers send the host commands with camelCase arguments', async () => {
    expect(bridge.isDesktopHost()).toBe(true);
    const cases: [() => Promise<unknown>, string, Record<string, unknown>, unknown][] = [
      [() => bridge.setWindowFullscreen(true), 'window.set_fullscreen', { fullscreen: true }, null],
      [() => bridge.isWindowFullscreen(), 'window.is_fullscreen', {}, true],
      [() => bridge.openFileDialog(), 'dialog.open', { multiple: false, filters: [] }, null],
      [
        () => bridge.openFileDialog({ filters: [{ name: 'Titulky', extensions: ['srt', 'ass'] }] }),
        'dialog.open',
        { multiple: false, filters: [{ name: 'Titulky', extensions: ['srt', 'ass'] }] },
        '/home/a.srt'
      ],
      [() => bridge.relaunch(), 'process.restart', {}, null],
      [() => bridge.invoke('mpv_start'), 'mpv_start', {}, null]
    ];
    for (const [call, command, args, value] of cases) {
      requests = [];
      const pending = call();
      expect(requests).toHaveLength(1);
      expect(requests[0].command).toBe(command);
      expect(requests[0].args).toEqual(args);
      answer(requests[0], value);
      const result = await pending;
      if (command !== 'window.set_fullscreen' && command !== 'process.restart') expect(result).toEqual(value);
    }
  });

  test('overlapping answers reach their own callers; errors reject with the text', async () => {
    const a = bridge.invoke('test_echo', { value: 'a' });
    const b = bridge.invoke('test_echo', { value: 'b' });
    const c = bridge.invoke('mpv_command', { args: 'x' });
    const [ra, rb, rc] = requests;
    fromHost({ kind: 'reply', callId: rc.callId, ok: false, error: 'argument „args“' });
    answer(rb, 'B');
    answer(ra, 'A');
    await expect(a).resolves.toBe('A');
    await expect(b).resolves.toBe('B');
    await expect(c).rejects.toBe('argument „args“');
  });

  test('events reach every listener of the name; removed listeners hear nothing', async () => {
    const heard: unknown[] = [];
    const listening = [
      bridge.listen<number>('mpv://event', (e) => heard.push(['one', e])),
      bridge.listen<number>('mpv://event', (e) => heard.push(['two', e])),
      bridge.listen<number>('mpv://exit', (e) => heard.push(['exit', e]))
    ];
    const ids = requests.map((r) => r.args.id as number);
    expect(requests.map((r) => r.command)).toEqual(['event.listen', 'event.listen', 'event.listen']);
    requests.forEach((r) => answer(r, null));
    const [, unlistenTwo] = await Promise.all(listening);
    fromHost({ kind: 'event', event: 'mpv://event', payload: 5, ids });
    expect(heard).toEqual([
      ['one', { event: 'mpv://event', id: ids[0], payload: 5 }],
      ['two', { event: 'mpv://event', id: ids[1], payload: 5 }]
    ]);
    requests = [];
    unlistenTwo();
    expect(requests[0]).toMatchObject({ command: 'event.unlisten', args: { id: ids[1] } });
    heard.length = 0;
    fromHost({ kind: 'event', event: 'mpv://event', payload: 6, ids });
    expect(heard).toEqual([['one', { event: 'mpv://event', id: ids[0], payload: 6 }]]);
  });

  test('channel messages are handed over in sequence order and the channel ends', () => {
    const orders: (number | 'end')[][] = [
      [0, 2, 1, 'end'],
      ['end', 2, 1, 0],
      [1, 0, 'end', 2],
      [0, 1, 2, 'end']
    ];
    for (const order of orders) {
      const seen: number[] = [];
      const channel = bridge.createChannel<number>((m) => seen.push(m));
      expect(JSON.parse(JSON.stringify({ onEvent: channel }))).toEqual({ onEvent: { __tavloChannel: channel.id } });
      for (const step of order) {
        fromHost(
          step === 'end'
            ? { kind: 'channel', channel: channel.id, seq: 3, end: true }
            : { kind: 'channel', channel: channel.id, seq: step, value: step }
        );
      }
      // Gone after the end mark: a late message reaches nobody.
      fromHost({ kind: 'channel', channel: channel.id, seq: 4, value: 99 });
      fromHost({ kind: 'channel', channel: channel.id, seq: 0, value: 98 });
      expect(seen, order.join(',')).toEqual([0, 1, 2]);
    }
  });
});
