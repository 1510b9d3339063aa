import { defineConfig } from "vitest/config";
import { loadEnv } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { fileURLToPath } from "node:url";
import { localesPlugin } from "./build/localesPlugin";
import { entryScriptsPlugin } from "./build/entryScripts";
import { bootLayerPlugin } from "./build/bootLayerPlugin";

const clientDir = fileURLToPath(new URL(".", import.meta.url));

export default defineConfig(({ mode }) => {
  const env = loadEnv(mode, clientDir, "VITE_");
  return {
    root: clientDir,
    // Pages are served from the shell's content scheme root, so every URL stays origin-relative.
    base: "/",
    plugins: [
      react(),
      tailwindcss(),
      localesPlugin(`${clientDir}/shared/locales`),
      bootLayerPlugin(clientDir),
      entryScriptsPlugin({
        tagManagerId: env.VITE_TAG_MANAGER_ID,
        tagManagerHost: env.VITE_TAG_MANAGER_HOST,
        analyticsSiteId: env.VITE_ANALYTICS_SITE_ID,
        analyticsHost: env.VITE_ANALYTICS_HOST,
      }),
    ],
    build: {
      outDir: `${clientDir}/../build/client`,
      emptyOutDir: true,
      // The libraries every page needs from boot, in chunks of their own that the entry page
      // preloads beside its script. Only boot-time libraries belong here: a group's chunk loads
      // wherever one of its modules is needed, so a library used by lazily loaded pages only (the
      // error reporter, dialogs, editors, grids) must stay out of them to load with those pages.
      rolldownOptions: {
        output: {
          codeSplitting: {
            groups: [
              { name: "react", test: /node_modules[\\/](react|react-dom|scheduler|react-router)[\\/]/ },
              {
                name: "data",
                test: /node_modules[\\/](@tanstack[\\/](query-core|react-query)|axios|pusher-js|i18next|react-i18next|i18next-[a-z-]+|nuqs)[\\/]/,
              },
            ],
          },
        },
      },
    },
    server: { port: 5174, strictPort: true },
    preview: { port: 4174 },
    test: {
      environment: "jsdom",
      include: ["**/*.test.{ts,tsx}"],
      setupFiles: [`${clientDir}/test/setup.ts`],
    },
  };
});
