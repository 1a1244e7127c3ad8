import { sveltekit } from '@sveltejs/kit/vite';
import { defineConfig } from 'vitest/config';

export default defineConfig({
  plugins: [sveltekit()],
  server: { port: 5173, strictPort: true, host: '127.0.0.1' },
  preview: { port: 4173, strictPort: true, host: '127.0.0.1' },
  test: {
    include: ['{services,screens,components,playback,theme}/**/*.test.ts'],
    environment: 'jsdom',
    setupFiles: ['./vitest.setup.ts']
  },
  resolve: process.env.VITEST ? { conditions: ['browser'] } : undefined
});
