// Reports the wall-clock time (ms since the epoch) at which the loaded page has been painted: the
// second animation frame after the load event (the first frame's paint has happened by then). The same
// rule for both windows; first-contentful-paint is not used because whether the start page has text
// to paint depends on the service being reachable from the page's origin.
// The runner defines window.__benchDone before this script.
(() => {
  const done = () => window.__benchDone(Math.round(performance.timeOrigin + performance.now()));
  const afterLoad = () => requestAnimationFrame(() => requestAnimationFrame(done));
  if (document.readyState === 'complete') afterLoad();
  else addEventListener('load', afterLoad, { once: true });
})();
