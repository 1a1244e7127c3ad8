// The bridge as the page sees it: `window.__TAVLO__`. Runs in the page's own script world before any
// page script. It holds no secret: requests go over DOM events to the relay in the host's private
// script world, which adds this run's proof of origin and talks to the host.
(() => {
  if (window.__TAVLO__) return;
  const OUT = 'tavlo-bridge:out';
  const IN = 'tavlo-bridge:in';
  const pending = new Map();
  const handlers = new Map();
  const channels = new Map();
  let nextCall = 1;
  let nextListener = 1;
  let nextChannel = 1;

  const send = (message) => document.dispatchEvent(new CustomEvent(OUT, { detail: JSON.stringify(message) }));

  const call = (command, args) =>
    new Promise((resolve, reject) => {
      const callId = nextCall++;
      pending.set(callId, { resolve, reject });
      let encoded;
      try {
        encoded = args === undefined || args === null ? {} : JSON.parse(JSON.stringify(args));
      } catch (error) {
        pending.delete(callId);
        reject(String(error && error.message ? error.message : error));
        return;
      }
      send({ callId, command: String(command), args: encoded });
    });

  const deliverChannel = (m) => {
    const channel = channels.get(m.channel);
    if (!channel) return;
    channel.held.set(m.seq, m);
    while (channel.held.has(channel.next)) {
      const message = channel.held.get(channel.next);
      channel.held.delete(channel.next);
      channel.next += 1;
      if (message.end) {
        channels.delete(m.channel);
        return;
      }
      try {
        channel.object.onmessage(message.value);
      } catch (error) {
        console.error(error);
      }
    }
  };

  document.addEventListener(IN, (e) => {
    if (typeof e.detail !== 'string') return;
    let m;
    try {
      m = JSON.parse(e.detail);
    } catch {
      return;
    }
    if (m.kind === 'reply') {
      const p = pending.get(m.callId);
      if (!p) return;
      pending.delete(m.callId);
      if (m.ok) p.resolve(m.value);
      else p.reject(m.error);
    } else if (m.kind === 'event') {
      for (const id of m.ids) {
        const listener = handlers.get(id);
        // A listener of this page and this name (ids restart with every page load).
        if (!listener || listener.event !== m.event) continue;
        try {
          listener.handler({ event: m.event, id, payload: m.payload });
        } catch (error) {
          console.error(error);
        }
      }
    } else if (m.kind === 'channel') {
      deliverChannel(m);
    }
  });

  const listen = async (event, handler, target) => {
    const id = nextListener++;
    handlers.set(id, { event, handler });
    try {
      await call('event.listen', { event, id, target: target === undefined ? null : target });
    } catch (error) {
      handlers.delete(id);
      throw error;
    }
    return () => {
      if (!handlers.delete(id)) return;
      call('event.unlisten', { id }).catch(() => {});
    };
  };

  const createChannel = (onMessage) => {
    const id = nextChannel++;
    const object = {
      id,
      onmessage: onMessage,
      toJSON: () => ({ __tavloChannel: id })
    };
    channels.set(id, { object, next: 0, held: new Map() });
    return object;
  };

  Object.defineProperty(window, '__TAVLO__', {
    value: Object.freeze({ invoke: call, listen, createChannel }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
