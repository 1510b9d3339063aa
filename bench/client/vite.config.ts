import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";

// A production build of the benchmark pages (chat sidebar, conversation), beside the client's own build.
const here = fileURLToPath(new URL(".", import.meta.url));
export default defineConfig({
  root: here,
  base: "./",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: `${here}/../../build/bench-client`,
    emptyOutDir: true,
    rollupOptions: { input: { sidebar: `${here}/index.html`, conversation: `${here}/conversation.html` } },
  },
  logLevel: "warn",
});
