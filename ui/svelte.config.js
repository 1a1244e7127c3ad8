import adapter from '@sveltejs/adapter-static';
import { vitePreprocess } from '@sveltejs/vite-plugin-svelte';

/** The UI is a single-page app: no server rendering, every address falls back to index.html. */
export default {
  preprocess: vitePreprocess(),
  kit: {
    adapter: adapter({ pages: 'build', assets: 'build', fallback: 'index.html', strict: true }),
    files: {
      src: '.',
      lib: '.',
      routes: 'screens',
      appTemplate: 'app.html',
      assets: 'static'
    },
    output: { bundleStrategy: 'split' }
  }
};
