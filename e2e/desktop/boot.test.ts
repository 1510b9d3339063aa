import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

// The entry page paints the sign-in page from its own markup, and the application takes it over
// later. To see the page as it is before the application's code has run, the app is started with
// the application's chunk held back by the shell (--hold-requests, tests only) until the test
// sends it SIGUSR1: what shows and works until then is the entry page's alone.
const client = resolve(import.meta.dirname, "../../build/client");

/** The application's chunk: what the entry script imports dynamically (the one such import). */
function applicationChunk(): string {
  const entry = /<script type="module"[^>]*\ssrc="([^"]+)"/.exec(readFileSync(join(client, "index.html"), "utf8"))?.[1];
  if (!entry) throw new Error("the entry page names no module script");
  const imports = [...readFileSync(join(client, entry), "utf8").matchAll(/\bimport\(\s*[`'"]\.\/([^`'"]+)[`'"]\s*\)/g)];
  if (imports.length !== 1) throw new Error(`expected the entry script to import one chunk dynamically, found ${imports.length}`);
  return `/assets/${imports[0]![1]}`;
}

const bootForm = "#boot [data-testid=login-form]";
const appForm = "#root [data-testid=login-form]";

describe("the sign-in page before and while the application takes over", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  const appStarted = () => app.session.execute<boolean>("return document.documentElement.dataset.appStarted === 'true'");

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch(undefined, [`--hold-requests=${applicationChunk()}`]);
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("paints the sign-in page and makes it typeable before any of the application's code has run", async () => {
    await waitUntil(
      () => app.session.execute<boolean>("return performance.getEntriesByName('zibo:sign-in-interactive').length > 0"),
      "the entry script to wire the sign-in form",
    );
    const page = await app.session.execute<{ started: boolean; rendered: number; onTop: boolean }>(`
      const button = document.querySelector(arguments[0] + " button[type=submit]");
      const box = button.getBoundingClientRect();
      return {
        started: document.documentElement.dataset.appStarted === "true",
        rendered: document.getElementById("root").childElementCount,
        onTop: document.getElementById("boot").contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2)),
      };
    `, bootForm);
    expect(page).toEqual({ started: false, rendered: 0, onTop: true });
    // What the window shows on screen is that page: not blank, not the window's own colour.
    const { done } = await app.env.watchFrames(300);
    expect(await done).toMatchObject({ flat: 0, brand: 0 });

    await app.session.type(`${bootForm} input[name=email]`, "ana@zibo.test");
    expect(await app.session.execute("return document.querySelector(arguments[0]).value", `${bootForm} input[name=email]`)).toBe("ana@zibo.test");
    expect(await appStarted()).toBe(false);
  });

  it("takes over with the typed text and the focus, and shows no blank or brand-only frame on the way", async () => {
    expect(await appStarted()).toBe(false);
    const { done } = await app.env.watchFrames(4_000);
    process.kill(app.pid, "SIGUSR1"); // the application's chunk is served from here on
    await waitUntil(appStarted, "the application to take the page over");
    const after = await app.session.execute<{ boot: boolean; email: string | null; focused: boolean }>(`
      const email = document.querySelector(arguments[0] + " input[name=email]");
      return { boot: !!document.getElementById("boot"), email: email?.value ?? null, focused: !!email && document.activeElement === email };
    `, appForm);
    const frames = await done;
    expect(after).toEqual({ boot: false, email: "ana@zibo.test", focused: true });
    expect(frames.frames).toBeGreaterThan(50);
    expect(frames).toMatchObject({ flat: 0, brand: 0 });
    // Every picture across the take-over is the sign-in page (a caret's blink aside).
    expect(frames.leastLikeLast).toBeGreaterThan(0.99);
  });
});
