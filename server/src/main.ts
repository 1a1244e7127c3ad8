import { readConfig } from './config.ts';
import { startService } from './service.ts';

const service = await startService(readConfig());
process.stdout.write(`TAVLO service listening on ${service.url}\n`);

let stopping = false;
const stop = async () => {
  if (stopping) return;
  stopping = true;
  await service.close();
  process.exit(0);
};
process.on('SIGINT', stop);
process.on('SIGTERM', stop);
