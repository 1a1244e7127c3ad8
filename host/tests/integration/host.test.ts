// The real host binary with the real UI build, proven from inside the page.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { Display, HostRun, UserHome, hostBinary, pagePrelude, sleep, waitFor } from './harness.ts';

const display = new Display();
before(async () => display.start());
after(() => display.stop());

const bridgeScenario = `${pagePrelude}
(async () => {
  const T = window.__TAVLO__;
  const r = { present: typeof T === 'object' && T !== null, origin: location.origin };
  r.roundTrip = await settle(T.invoke('test_echo', { value: { a: [1, 'dvě', null], b: true } }));
  r.unknown = await settle(T.invoke('mpv_Start'));
  r.wrongType = await settle(T.invoke('mpv_command', { args: 'loadfile x' }));
  r.missingValue = await settle(T.invoke('mpv_set_property', { name: 'pause' }));
  r.minimise = await settle(T.invoke('window.minimize'));
  r.minimisedAfter = await settle(T.invoke('window.is_minimized'));
  r.badEventName = await settle(T.listen('bad name', () => {}));

  const heard = [];
  await T.listen('tavlo-test:ping', (e) => heard.push({ who: 'a', ...e }));
  await T.listen('tavlo-test:ping', (e) => heard.push({ who: 'b', ...e }));
  const removed = await T.listen('tavlo-test:ping', (e) => heard.push({ who: 'removed', ...e }));
  removed();
  await T.invoke('test_emit', { event: 'tavlo-test:ping', payload: { n: 1 } });
  await until(() => heard.length >= 2);
  await new Promise((res) => setTimeout(res, 300));
  r.heard = heard;

  const seen = [];
  const channel = T.createChannel((m) => seen.push(m));
  await T.invoke('test_channel', { channel, order: [0, 2, 1] });
  await until(() => seen.length >= 3);
  // The channel is gone after its end mark: later messages reach nobody.
  await T.invoke('test_channel', { channel, order: [0] });
  await new Promise((res) => setTimeout(res, 300));
  r.channel = seen;

  // The host's message handler and relay live in a private world: the page cannot reach them.
  r.pageSeesHandler = !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tavlo);
  r.pageSeesRelay = typeof window.__tavloRelay !== 'undefined';
  // Frames get no bridge.
  const frame = document.createElement('iframe');
  frame.srcdoc = '<p>frame</p>';
  document.body.appendChild(frame);
  await until(() => frame.contentDocument && frame.contentDocument.readyState === 'complete');
  r.frameHasBridge = typeof frame.contentWindow.__TAVLO__ !== 'undefined';
  // The policy is in force: an inserted inline script whose hash is not listed does not run.
  const inline = document.createElement('script');
  inline.textContent = 'window.__tavloInlineRan = true;';
  document.head.appendChild(inline);
  r.inlineRan = window.__tavloInlineRan === true;
  const version = await fetch('/_app/version.json');
  r.versionType = version.headers.get('content-type');
  const deep = await fetch('/browse');
  r.deepType = deep.headers.get('content-type');
  r.deepPolicy = deep.headers.get('content-security-policy');

  r.innerSize = await settle(T.invoke('window.inner_size'));

  // Links: new-window links to web, mail and telephone addresses go to the default handler.
  const clickOn = (href, target) => {
    const a = document.createElement('a');
    a.href = href;
    if (target) a.target = target;
    const inner = document.createElement('span');
    inner.textContent = 'odkaz';
    a.appendChild(inner);
    document.body.appendChild(a);
    let prevented = null;
    const seen = (e) => { prevented = e.defaultPrevented; e.preventDefault(); };
    document.addEventListener('click', seen);
    inner.click();
    document.removeEventListener('click', seen);
    a.remove();
    return prevented;
  };
  r.links = {
    web: clickOn('https://www.imdb.com/title/tt0000001/', '_blank'),
    mail: clickOn('mailto:tavlo@example.com', '_blank'),
    ftp: clickOn('ftp://example.com/file', '_blank'),
    sameWindow: clickOn('https://example.com/same', null)
  };

  r.fullscreenSet = await settle(T.invoke('window.set_fullscreen', { fullscreen: true }));
  r.fullscreenAfter = await until(() => T.invoke('window.is_fullscreen'), 5000);
  await T.invoke('window.set_fullscreen', { fullscreen: false });
  r.fullscreenLeft = await until(async () => !(await T.invoke('window.is_fullscreen')), 5000);
  await report(r);
})().catch((e) => report({ crashed: String(e && e.stack ? e.stack : e) }));
`;

describe('bridge inside the real web view', () => {
  test('commands, refusals, events, channels, isolation and policy', async () => {
    const home = new UserHome();
    const host = new HostRun(display, home, bridgeScenario);
    try {
      const r = await host.report();
      assert.equal(r.crashed, undefined, r.crashed);
      assert.equal(r.present, true);
      assert.equal(r.origin, 'tavlo://app');
      assert.deepEqual(r.roundTrip, { ok: true, v: { a: [1, 'dvě', null], b: true } });

      const refusals: [string, string[]][] = [
        ['unknown', ['mpv_Start']],
        ['wrongType', ['args', 'mpv_command']],
        ['missingValue', ['value', 'mpv_set_property']],
        ['minimise', ['window.minimize']],
        ['badEventName', ['bad name']]
      ];
      for (const [key, words] of refusals) {
        assert.equal(r[key].ok, false, `${key} was not refused`);
        for (const w of words) assert.match(r[key].e, new RegExp(w.replace('.', '\\.')), `${key}: ${r[key].e}`);
      }
      assert.deepEqual(r.minimisedAfter, { ok: true, v: false });

      const heard = r.heard.map((e: any) => [e.who, e.event, e.payload.n]).sort();
      assert.deepEqual(heard, [
        ['a', 'tavlo-test:ping', 1],
        ['b', 'tavlo-test:ping', 1]
      ]);
      assert.notEqual(r.heard[0].id, r.heard[1].id);

      assert.deepEqual(r.channel, [0, 1, 2]);
      assert.equal(r.pageSeesHandler, false);
      assert.equal(r.pageSeesRelay, false);
      assert.equal(r.frameHasBridge, false);
      assert.equal(r.inlineRan, false);
      assert.equal(r.versionType, 'application/json');
      assert.equal(r.deepType, 'text/html');
      assert.match(r.deepPolicy, /script-src 'self' 'sha256-/);
      assert.deepEqual(r.innerSize, { ok: true, v: { width: 1360, height: 860 } });
      assert.deepEqual(r.links, { web: true, mail: true, ftp: false, sameWindow: false });
      const opened = await waitFor('the default handler', () => {
        const got = home.openedAddresses();
        return got.length >= 2 ? got : undefined;
      });
      assert.deepEqual(opened.sort(), ['https://www.imdb.com/title/tt0000001/', 'mailto:tavlo@example.com']);
      assert.deepEqual(r.fullscreenSet, { ok: true, v: null });
      assert.equal(r.fullscreenAfter, true);
      assert.equal(r.fullscreenLeft, true);
    } finally {
      await host.stop();
      home.remove();
    }
  });
});

describe('single instance', () => {
  const ready = `${pagePrelude} report({ ready: true });`;

  test('a second start hands over, exits 0 and the first window comes forward', async () => {
    const home = new UserHome();
    const first = new HostRun(display, home, ready);
    try {
      await first.report();
      const id = await waitFor('the main window', () => {
        const r = display.run('xdotool', ['search', '--onlyvisible', '--name', '^TAVLO$']);
        return r.status === 0 && r.out ? r.out.split('\n') : undefined;
      });
      assert.equal(id.length, 1);
      const win = id[0];
      for (const args of [[], ['--extra', 'argument', '/tmp']]) {
        display.run('xdotool', ['windowminimize', win]);
        await waitFor('the window to be minimised', () => /Iconic/.test(display.run('xprop', ['-id', win, 'WM_STATE']).out));
        const second = new HostRun(display, home, ready, args);
        const code = await Promise.race([second.exit, sleep(20000).then(() => 'timeout')]);
        if (code === 'timeout') await second.stop();
        assert.equal(code, 0, `second start: ${second.output}`);
        assert.deepEqual(second.reports(), [], 'the second copy showed a page');
        await waitFor('the window to be restored', () => /Normal/.test(display.run('xprop', ['-id', win, 'WM_STATE']).out));
        await waitFor('the window to be focused', () => display.run('xdotool', ['getactivewindow']).out === win);
        const windows = display.run('xdotool', ['search', '--onlyvisible', '--name', '^TAVLO$']).out.split('\n');
        assert.deepEqual(windows, [win]);
      }
      assert.equal(first.proc.exitCode, null);
    } finally {
      await first.stop();
      home.remove();
    }
  });
});

describe('window and process', () => {
  test('the window cannot be made smaller than 960 x 600', async () => {
    const home = new UserHome();
    const host = new HostRun(display, home, `${pagePrelude} report({ ready: true });`);
    try {
      await host.report();
      const win = await waitFor('the main window', () => {
        const r = display.run('xdotool', ['search', '--onlyvisible', '--name', '^TAVLO$']);
        return r.status === 0 && r.out ? r.out.split('\n')[0] : undefined;
      });
      display.run('xdotool', ['windowsize', win, '400', '300']);
      await sleep(1000);
      const geometry = display.run('xdotool', ['getwindowgeometry', win]).out;
      const [, w, h] = /Geometry: (\d+)x(\d+)/.exec(geometry)!.map(Number);
      assert.ok(w >= 960 && h >= 600, geometry);
    } finally {
      await host.stop();
      home.remove();
    }
  });

  test('the file-open dialog answers the chosen path, and null when cancelled', async () => {
    const home = new UserHome();
    const file = `${home.root}/titulky.srt`;
    writeFileSync(file, '1\n00:00:01,000 --> 00:00:02,000\nAhoj\n');
    const host = new HostRun(
      display,
      home,
      `${pagePrelude}
      (async () => {
        const T = window.__TAVLO__;
        const chosen = await settle(T.invoke('dialog.open', { multiple: false, filters: [{ name: 'Titulky', extensions: ['srt', 'ass'] }] }));
        await report({ chosen });
        const cancelled = await settle(T.invoke('dialog.open', { multiple: false, filters: [] }));
        await report({ cancelled });
      })();`
    );
    const dialogWindow = () =>
      waitFor('the file dialog', () => {
        const r = display.run('xdotool', ['search', '--onlyvisible', '--name', '^Otevřít soubor$']);
        return r.status === 0 && r.out ? r.out.split('\n')[0] : undefined;
      });
    try {
      let dialog = await dialogWindow();
      display.run('xdotool', ['windowactivate', '--sync', dialog]);
      display.run('xdotool', ['key', '--clearmodifiers', 'ctrl+l']);
      await sleep(300);
      display.run('xdotool', ['type', '--delay', '20', file]);
      await sleep(300);
      display.run('xdotool', ['key', 'Return']);
      const first = await host.report();
      assert.deepEqual(first.chosen, { ok: true, v: file });

      dialog = await dialogWindow();
      display.run('xdotool', ['windowactivate', '--sync', dialog]);
      display.run('xdotool', ['key', 'Escape']);
      const second = await waitFor('the cancelled answer', () => host.reports()[1]);
      assert.deepEqual(second.cancelled, { ok: true, v: null });
    } finally {
      await host.stop();
      home.remove();
    }
  });

  test('without a display the start fails with the Czech text and status 1', () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const r = spawnSync(hostBinary, [], { env, timeout: 20000 });
    assert.equal(r.status, 1);
    assert.match(r.stderr.toString(), /^WebKitGTK se nepodařilo spustit: /m);
  });

  test('relaunch ends this copy and starts a new one', async () => {
    const home = new UserHome();
    // The first copy asks for the relaunch a moment after reporting; by then the test has swapped
    // the page script, so the new copy reports "second" and closes itself.
    const first = new HostRun(
      display,
      home,
      `${pagePrelude} report({ run: 'first' }).then(() => setTimeout(() => window.__TAVLO__.invoke('process.restart'), 2000));`
    );
    let pids: number[] = [];
    try {
      await first.report();
      first.replaceScript(`${pagePrelude} report({ run: 'second' }).then(() => window.__TAVLO__.invoke('test_close_window'));`);
      const code = await Promise.race([first.exit, sleep(30000).then(() => 'timeout')]);
      assert.equal(code, 0);
      const reports = await waitFor('the new copy', () => (first.reports().length >= 2 ? first.reports() : undefined));
      pids = reports.map((r) => r.pid);
      assert.deepEqual(
        reports.map((r) => r.run),
        ['first', 'second']
      );
      assert.equal(reports[0].pid, first.proc.pid);
      assert.notEqual(reports[1].pid, first.proc.pid);
      await waitFor('the new copy to close', () => !alive(reports[1].pid));
    } finally {
      await first.stop();
      for (const pid of pids) if (alive(pid)) process.kill(pid, 'SIGKILL');
      home.remove();
    }
  });
});

function alive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

describe('persistent profile', () => {
  test('local storage survives a restart', async () => {
    const home = new UserHome();
    const token = `t-${Math.random().toString(36).slice(2)}`;
    try {
      const writer = new HostRun(
        display,
        home,
        `${pagePrelude}
        localStorage.setItem('tavlo.testToken', ${JSON.stringify(token)});
        report({ before: localStorage.getItem('tavlo.testToken') }).then(() => window.__TAVLO__.invoke('test_close_window'));`
      );
      assert.equal((await writer.report()).before, token);
      const code = await Promise.race([writer.exit, sleep(20000).then(() => 'timeout')]);
      if (code === 'timeout') await writer.stop();
      assert.equal(code, 0);

      const reader = new HostRun(display, home, `${pagePrelude} report({ after: localStorage.getItem('tavlo.testToken') });`);
      try {
        assert.equal((await reader.report()).after, token);
      } finally {
        await reader.stop();
      }
    } finally {
      home.remove();
    }
  });
});
