// A scripted HTTP service on a loopback port for the client's unit tests: each test says what
// every path answers and reads back what arrived.
import http from 'node:http';
import type { AddressInfo } from 'node:net';

export interface Arrived {
  method: string;
  path: string;
  headers: http.IncomingHttpHeaders;
  body: string;
}

export interface Answer {
  status: number;
  body?: unknown;
  /** Raw body text, sent as is. */
  text?: string;
  /** Close the connection without an answer. */
  drop?: boolean;
  /** Hold the answer back this long. */
  delayMs?: number;
}

export type Script = (req: Arrived, count: number) => Answer;

export interface TestService {
  url: string;
  arrived: Arrived[];
  script(handler: Script): void;
  close(): Promise<void>;
}

export async function startTestService(): Promise<TestService> {
  const arrived: Arrived[] = [];
  let handler: Script = () => ({ status: 404 });
  const counts = new Map<string, number>();
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (chunk) => (body += chunk));
    req.on('end', () => {
      const entry: Arrived = { method: req.method ?? '', path: req.url ?? '', headers: req.headers, body };
      arrived.push(entry);
      const key = `${entry.method} ${entry.path.split('?')[0]}`;
      const count = (counts.get(key) ?? 0) + 1;
      counts.set(key, count);
      const answer = handler(entry, count);
      const send = () => {
        if (answer.drop) {
          req.socket.destroy();
          return;
        }
        const text = answer.text ?? (answer.body === undefined ? '' : JSON.stringify(answer.body));
        res.writeHead(answer.status, text ? { 'Content-Type': 'application/json' } : {});
        res.end(text);
      };
      if (answer.delayMs) setTimeout(send, answer.delayMs);
      else send();
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    url: `http://127.0.0.1:${port}`,
    arrived,
    script(next) {
      handler = next;
      arrived.length = 0;
      counts.clear();
    },
    close: () =>
      new Promise<void>((resolve) => {
        server.closeAllConnections();
        server.close(() => resolve());
      })
  };
}

/** A loopback address where nothing listens: a port that was free a moment ago. */
export async function deadAddress(): Promise<string> {
  const server = http.createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  await new Promise<void>((resolve) => server.close(() => resolve()));
  return `http://127.0.0.1:${port}`;
}
