import { readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative, sep } from "node:path";
import type { Plugin } from "vite";

/** Serves the translation files under /locales/ in development and copies them into the build. */
export function localesPlugin(localesDir: string): Plugin {
  const files = () => listFiles(localesDir).map((file) => ({
    file,
    urlPath: `locales/${relative(localesDir, file).split(sep).join("/")}`,
  }));

  return {
    name: "zibo-locales",
    configureServer(server) {
      server.middlewares.use((req, res, next) => {
        const match = files().find(({ urlPath }) => req.url?.split("?")[0] === `/${urlPath}`);
        if (!match) return next();
        res.setHeader("Content-Type", "application/json; charset=utf-8");
        res.end(readFileSync(match.file));
      });
    },
    generateBundle() {
      for (const { file, urlPath } of files()) {
        this.emitFile({ type: "asset", fileName: urlPath, source: readFileSync(file) });
      }
    },
  };
}

function listFiles(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    return statSync(path).isDirectory() ? listFiles(path) : [path];
  });
}
