import { defineConfig } from "vitest/config";

// The real desktop app under Xvfb, one app at a time: each test file starts its own display,
// session bus, WebDriver and user folders.
export default defineConfig({
  test: {
    root: new URL(".", import.meta.url).pathname,
    include: ["**/*.test.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
