import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";
import { localesPlugin } from "./build/localesPlugin";

const clientDir = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig({
  root: clientDir,
  // Pages are served from the shell's content scheme root, so every URL stays origin-relative.
  base: "/",
  plugins: [react(), localesPlugin(`${clientDir}/shared/locales`)],
  build: {
    outDir: `${clientDir}/../build/client`,
    emptyOutDir: true,
  },
  server: { port: 5174, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
  },
});
