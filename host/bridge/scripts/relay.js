// The relay in the host's private script world (top frame only). It alone can reach the host's
// message handler and carries this run's proof of origin; page scripts and frames cannot see it.
(() => {
  const PROOF = '@TAVLO_PROOF@';
  const OUT = 'tavlo-bridge:out';
  const IN = 'tavlo-bridge:in';
  const host = window.webkit.messageHandlers.tavlo;
  const toPage = (message) => document.dispatchEvent(new CustomEvent(IN, { detail: JSON.stringify(message) }));
  const text = (error) => (typeof error === 'string' ? error : String(error && error.message ? error.message : error));

  document.addEventListener(OUT, (e) => {
    if (typeof e.detail !== 'string') return;
    let m;
    try {
      m = JSON.parse(e.detail);
    } catch {
      return;
    }
    host
      .postMessage(JSON.stringify({ proof: PROOF, command: m.command, args: m.args }))
      .then(
        (answer) => toPage({ kind: 'reply', callId: m.callId, ok: true, value: JSON.parse(answer) }),
        (error) => toPage({ kind: 'reply', callId: m.callId, ok: false, error: text(error) })
      );
  });

  // The host pushes events and channel messages through this function.
  Object.defineProperty(window, '__tavloRelay', { value: Object.freeze({ deliver: toPage }) });
})();
