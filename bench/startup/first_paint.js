// Reports the wall-clock time (ms since the epoch) of the page's first contentful paint through
// window.__benchDone, which the runner defines before this script.
(() => {
  const done = (t) => window.__benchDone(Math.round(t));
  const types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
  if (types.includes('paint')) {
    new PerformanceObserver((list) => {
      for (const e of list.getEntries()) {
        if (e.name === 'first-contentful-paint') done(performance.timeOrigin + e.startTime);
      }
    }).observe({ type: 'paint', buffered: true });
  } else {
    // No paint timing: the frame after the first frame that follows the load.
    addEventListener('load', () => requestAnimationFrame(() => requestAnimationFrame(() => done(Date.now()))));
  }
})();
