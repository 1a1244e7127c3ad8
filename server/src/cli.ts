import { readConfig } from './config.ts';
import { openDatabase } from './db/open.ts';
import { ensureDemoAccounts } from './auth/accounts.ts';
import { syncAll } from './demo/sync.ts';
import { completeEpisodes } from './demo/complete.ts';
import { ensureMedia } from './setup/media.ts';
import { ensureUpdateKey, ensureSignedInstaller } from './setup/update-key.ts';

const USAGE = `Použití: npm run cli -- <příkaz>
  sync:all        naplní katalog z ukázkových dat v repozitáři
  complete [N]    prohledá epizody, které ještě prohledané nejsou (N souběžných hledání, výchozí 2)
  prepare-data    vytvoří databázi, katalog, ukázková videa a vývojový podpisový klíč, pokud chybí`;

async function main(args: string[]): Promise<number> {
  const config = readConfig();
  const [command, arg] = args;
  if (command === 'sync:all') {
    const db = openDatabase(config.dbPath);
    ensureDemoAccounts(db);
    const r = syncAll(db);
    console.log(`Katalog naplněn: ${r.titles} titulů, ${r.episodes} epizod, ${r.streams} zdrojů.`);
    db.close();
    return 0;
  }
  if (command === 'complete') {
    const workers = arg === undefined ? 2 : Number(arg);
    if (!Number.isInteger(workers) || workers < 1 || workers > 32) {
      console.error('Počet souběžných hledání musí být celé číslo 1 až 32.');
      return 2;
    }
    const db = openDatabase(config.dbPath);
    const r = await completeEpisodes(db, workers);
    console.log(`Prohledáno ${r.searched} epizod, nalezeno ${r.found} zdrojů.`);
    db.close();
    return 0;
  }
  if (command === 'prepare-data') {
    const db = openDatabase(config.dbPath);
    ensureDemoAccounts(db);
    if (!db.prepare('SELECT 1 FROM titles LIMIT 1').get()) {
      const r = syncAll(db);
      console.log(`Katalog naplněn: ${r.titles} titulů.`);
    }
    db.close();
    for (const f of ensureMedia(config.mediaDir)) console.log(`Vytvořeno: ${f}`);
    if (ensureUpdateKey(config.updateKeyDir)) console.log(`Vytvořen vývojový podpisový klíč v ${config.updateKeyDir}`);
    if (ensureSignedInstaller(config.updateDir, config.updateKeyDir)) console.log('Podepsán instalátor aktualizace.');
    return 0;
  }
  console.error(USAGE);
  return 2;
}

process.exitCode = await main(process.argv.slice(2));
