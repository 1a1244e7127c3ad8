import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** Where the static build goes; end-to-end tests build into a temp dir of their own. */
const outDir = process.env.TAVLO_UI_OUT_DIR || 'build';
/** SvelteKit's own work dir; overridable for the same reason. */
const kitOutDir = process.env.TAVLO_KIT_OUT_DIR || '.svelte-kit';

/** The UI is a single-page app: no server rendering, every address falls back to index.html. */
export default {
  preprocess: vitePreprocess(),
  kit: {
    adapter: adapter({ pages: outDir, assets: outDir, fallback: 'index.html', strict: true }),
    files: {
      src: '.',
      lib: '.',
      routes: 'screens',
      appTemplate: 'app.html',
      assets: 'static'
    },
    outDir: kitOutDir,
    // The library dir is the app root itself, which SvelteKit leaves out of the generated
    // TypeScript paths; name it so `$lib/…` imports type-check.
    alias: { $lib: '.' },
    output: { bundleStrategy: 'split' }
  }
};
