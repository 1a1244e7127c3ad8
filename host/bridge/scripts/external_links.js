// Links that ask for a new window and point to the web, mail or telephone open in the system's
// default handler; the web view stays where it is.
(() => {
  const EXTERNAL = /^(https?:|mailto:|tel:)/i;
  window.addEventListener(
    'click',
    (e) => {
      const start = e.target instanceof Element ? e.target : null;
      const link = start && start.closest('a[href], area[href]');
      if (!link || link.target !== '_blank') return;
      const href = link.getAttribute('href') || '';
      if (!EXTERNAL.test(href)) return;
      e.preventDefault();
      if (window.__TAVLO__) window.__TAVLO__.invoke('opener.open_url', { url: link.href }).catch(() => {});
    },
    true
  );
})();
