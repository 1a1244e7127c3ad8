import { defineConfig } from '@playwright/test';

// The desktop journey drives the real application under its own X server; no browser is launched.
export default defineConfig({
  testDir: '.',
  testMatch: '**/*.e2e.ts',
  fullyParallel: false,
  workers: 1,
  retries: 0,
  timeout: 240_000,
  expect: { timeout: 20_000 },
  reporter: [['list']],
  outputDir: process.env.TAVLO_E2E_OUTPUT_DIR || '../test-results/desktop'
});
