// Starts the development service on an ephemeral loopback port with a fresh demo database.
import { spawn, type ChildProcess } from 'node:child_process';
import { createWriteStream } from 'node:fs';
import path from 'node:path';
import readline from 'node:readline';

export interface RunningService {
  url: string;
  child: ChildProcess;
  stop(): Promise<void>;
}

const READY_LINE = /TAVLO service listening on (http:\/\/\S+)/;

export async function startService(repoRoot: string, workDir: string, extraEnv: Record<string, string> = {}): Promise<RunningService> {
  const serverDir = path.join(repoRoot, 'server');
  const log = createWriteStream(path.join(workDir, 'service.log'));
  const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts'], {
    cwd: serverDir,
    env: {
      ...process.env,
      PORT: '0',
      HOST: '127.0.0.1',
      DB_PATH: path.join(workDir, 'tavlo.db'),
      MEDIA_DIR: path.join(workDir, 'media'),
      SEED_DEMO: '1',
      ...extraEnv
    },
    stdio: ['ignore', 'pipe', 'pipe']
  });
  child.stderr!.pipe(log);

  const url = await new Promise<string>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('development service did not report its address within 90 s')), 90_000);
    const lines = readline.createInterface({ input: child.stdout! });
    lines.on('line', (line) => {
      log.write(`${line}\n`);
      const match = READY_LINE.exec(line);
      if (match) {
        clearTimeout(timer);
        resolve(match[1].replace(/\/+$/, ''));
      }
    });
    child.once('exit', (code, signal) => {
      clearTimeout(timer);
      reject(new Error(`development service ended before it was ready (code ${code}, signal ${signal}); see ${workDir}/service.log`));
    });
    child.once('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
  });

  return {
    url,
    child,
    stop: () => stopProcess(child)
  };
}

export function stopProcess(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const force = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.once('exit', () => {
      clearTimeout(force);
      resolve();
    });
    child.kill('SIGTERM');
  });
}
