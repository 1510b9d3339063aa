import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

// Integration tests of the local work service: each file starts the built binary on
// free loopback ports with a temporary database.
export default defineConfig({
  test: {
    root: fileURLToPath(new URL(".", import.meta.url)),
    include: ["**/*.test.ts"],
    environment: "node",
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
