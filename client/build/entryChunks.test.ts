// @vitest-environment node
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build, type Rollup } from "vite";
import { describe, expect, it } from "vitest";

const configFile = fileURLToPath(new URL("../vite.config.ts", import.meta.url));

/** Builds the client in memory and returns the modules the entry page loads before anything else. */
async function entryModules(): Promise<string[]> {
  const outDir = mkdtempSync(join(tmpdir(), "zibo-entry-chunks-"));
  try {
    const result = await build({ configFile, logLevel: "silent", build: { write: false, outDir, emptyOutDir: false } });
    const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
    const chunks = new Map(
      outputs.flatMap((o) => o.output).filter((c): c is Rollup.OutputChunk => c.type === "chunk").map((c) => [c.fileName, c]),
    );
    const entry = [...chunks.values()].find((c) => c.isEntry);
    if (!entry) throw new Error("no entry chunk");
    // The entry's static imports, transitively: what the entry page preloads and runs first.
    const seen = new Set([entry.fileName]);
    for (const name of seen) for (const imported of chunks.get(name)?.imports ?? []) seen.add(imported);
    return [...seen].flatMap((name) => chunks.get(name)?.moduleIds ?? []);
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

describe("the entry page", () => {
  it("runs the boot layer's sign-in form alone, and leaves the application and everything in it for later", async () => {
    const modules = await entryModules();
    const has = (pattern: RegExp) => modules.some((id) => pattern.test(id));
    expect(has(/core\/boot\/bootSignIn\.ts$/)).toBe(true);
    for (const later of [
      /node_modules[\\/]react-dom[\\/]/,
      /node_modules[\\/]react-router[\\/]/,
      /node_modules[\\/]axios[\\/]/,
      /node_modules[\\/]pusher-js[\\/]/,
      /@sentry/,
      /core\/main\.tsx$/,
      /core\/session\/pages\/LoginPage\.tsx$/,
      /core\/frame\/MainFrame\.tsx$/,
    ]) {
      expect(has(later), String(later)).toBe(false);
    }
  }, 120_000);
});
