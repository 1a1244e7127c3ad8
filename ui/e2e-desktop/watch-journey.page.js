// Runs inside the real application's page (the test-hooks host injects it after the page loaded) and
// walks the watch journey through the real screens: sign-in, title, stream, watch screen. It reports
// what the page shows with the host's "test_report" command; at each checkpoint it waits until the
// test, having checked mpv and the screen from outside, presses F9 on the real X display.
(() => {
  const bridge = window.__TAVLO__;
  if (!bridge || window.__tavloJourney) return;
  window.__tavloJourney = true;
  // The development service's demo VIP account and its film with one stream.
  const account = { username: 'demo.vip', password: 'vip-heslo' };
  const titleId = 10;
  const streamId = 146;

  const report = (r) => bridge.invoke('test_report', { report: r }).catch(() => {});
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  async function waitFor(label, fn, timeout = 30000) {
    const end = Date.now() + timeout;
    for (;;) {
      try {
        const v = fn();
        if (v) return v;
      } catch {
        // the element is not there yet
      }
      if (Date.now() > end) throw new Error(`nedočkal jsem se: ${label}`);
      await sleep(100);
    }
  }

  let goes = 0;
  window.addEventListener('keydown', (e) => e.key === 'F9' && goes++, true);
  async function checkpoint(name, data = {}) {
    const want = goes + 1;
    await report({ checkpoint: name, ...snapshot(), ...data });
    await waitFor(`F9 po ${name}`, () => goes >= want, 120000);
  }

  const q = (sel) => document.querySelector(sel);
  const qa = (sel) => Array.from(document.querySelectorAll(sel));
  const button = (label) => q(`button[aria-label="${label}"]`);
  const text = (el) => (el?.textContent ?? '').replace(/\s+/g, ' ').trim();
  function setInput(el, value) {
    el.value = value;
    el.dispatchEvent(new Event('input', { bubbles: true }));
    el.dispatchEvent(new Event('change', { bubbles: true }));
  }
  function navigate(href) {
    const a = document.createElement('a');
    a.href = href;
    document.body.appendChild(a);
    a.click();
    a.remove();
  }
  const rect = (el) => {
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  };
  function snapshot() {
    const screen = q('[data-testid="watch-screen"]');
    return {
      path: location.pathname + location.search,
      backend: screen?.dataset.backend ?? null,
      transparent: screen?.classList.contains('player-surface') ?? false,
      bodyBackground: getComputedStyle(document.body).backgroundColor,
      time: text(q('[data-testid="time"]')),
      fatal: text(q('[data-testid="overlay-fatal"]')) || null,
      error: text(q('[data-testid="overlay-error"]')) || null,
      loading: !!q('[data-testid="overlay-loading"]'),
      barHidden: q('[data-testid="control-bar"]')?.classList.contains('hidden') ?? null,
      tracksButton: text(button('Zvuk a titulky')) || null,
      trackEntries: qa('[data-testid="track-panel"] [role="menuitemradio"]').map((b) => ({
        text: text(b),
        checked: b.getAttribute('aria-checked') === 'true'
      })),
      panels: {
        tracks: rect(q('[data-testid="track-panel"]')),
        style: rect(q('[data-testid="style-panel"]')),
        bar: rect(q('[data-testid="control-bar"]'))
      },
      viewport: { width: innerWidth, height: innerHeight }
    };
  }
  const entry = (needle) => qa('[data-testid="track-panel"] [role="menuitemradio"]').find((b) => text(b).includes(needle));

  // The host may load a new page on a navigation, which injects this script again: the journey is
  // therefore driven by where the page is, with what was done kept in the session storage.
  const done = (k) => sessionStorage.getItem(`journey.${k}`) === '1';
  const mark = (k) => sessionStorage.setItem(`journey.${k}`, '1');

  async function signIn() {
    const user = await waitFor('pole jména', () => q('input[name="username"]'));
    setInput(user, account.username);
    setInput(q('input[type="password"]'), account.password);
    q('button[type="submit"]').click();
    await waitFor('odchod z přihlášení', () => location.pathname !== '/login');
  }

  async function watch() {
    mark('watching');
    await waitFor('obrazovka přehrávače', () => q('[data-testid="watch-screen"]'));
    await waitFor('konec načítání', () => !q('[data-testid="overlay-loading"]'), 45000);
    await waitFor('délka souboru a stopy', () => !/\/ 0:00$/.test(text(q('[data-testid="time"]'))) && button('Zvuk a titulky'), 45000);
    await waitFor('přehrávání', () => button('Pozastavit'));
    await checkpoint('playing');

    button('Zvuk a titulky').click();
    await waitFor('panel stop', () => q('[data-testid="track-panel"]'));
    await checkpoint('tracks-open');

    (await waitFor('anglická stopa', () => entry('Angličtina'))).click();
    await waitFor('anglická stopa vybrána', () => entry('Angličtina')?.getAttribute('aria-checked') === 'true');
    (await waitFor('titulky vypnuto', () => entry('Vypnuto'))).click();
    await waitFor('titulky vypnuty', () => entry('Vypnuto')?.getAttribute('aria-checked') === 'true');
    await sleep(800); // let mpv's own track list confirm the choice
    await checkpoint('tracks-switched');

    (await waitFor('české titulky', () => qa('[data-testid="track-panel"] [role="menuitemradio"]').at(-1))).click();
    button('Nastavení titulků').click();
    const panel = await waitFor('panel stylu', () => q('[data-testid="style-panel"]'));
    const ranges = Array.from(panel.querySelectorAll('input[type="range"]'));
    setInput(ranges[1], '70'); // font size
    setInput(ranges[2], '5'); // outline
    setInput(panel.querySelector('input[type="color"]'), '#ffcc00');
    await sleep(800);
    mark('styled');
    await checkpoint('style');
    // The test now closes the panel with Escape, jumps with the keys and leaves with Escape.
  }

  async function journey() {
    await report({ checkpoint: 'loaded', ...snapshot() });
    for (;;) {
      await sleep(300);
      const path = location.pathname;
      if (path === '/login') {
        await signIn();
      } else if (path.startsWith('/watch')) {
        if (done('watching')) throw new Error('přehrávač se načetl podruhé');
        await watch();
        await waitFor('návrat na titul', () => location.pathname === `/title/${titleId}`, 90000);
      } else if (path === `/title/${titleId}` && done('styled')) {
        await sleep(500);
        const note = qa('p, span, div').map(text).find((t) => /^Rozkoukáno na/.test(t)) ?? null;
        await report({ checkpoint: 'left', ...snapshot(), resumeNote: note });
        return;
      } else if (path === `/title/${titleId}`) {
        (await waitFor('zdroj na stránce titulu', () => q(`[data-stream-id="${streamId}"]`))).click();
        await waitFor('přechod k přehrávači', () => location.pathname !== `/title/${titleId}`);
      } else if (!done('navigated')) {
        // wait for the session restore to settle (a signed-out user is sent to /login)
        await sleep(1500);
        if (location.pathname === '/login') continue;
        mark('navigated');
        navigate(`/title/${titleId}`);
        // the title page, or the login screen that returns there afterwards
        await waitFor('stránka titulu', () => location.pathname === `/title/${titleId}` || location.pathname === '/login');
      } else {
        await sleep(500);
      }
    }
  }

  journey().then(
    () => report({ done: true }),
    (e) => report({ failed: String(e?.message ?? e), ...snapshot(), page: document.body.innerText.slice(0, 1500) })
  );
})();
