import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

const chooserTitle = "Salvar arquivo";

interface DownloadEnd {
  event: string;
  name: unknown;
}

/**
 * Saves a small file from the page the way the client does (a blob link with a file name), with
 * listeners that note how each download ended in `window.__downloadEnds`.
 */
async function startDownload(app: DesktopApp, name: string): Promise<void> {
  await app.session.executeAsync(
    `const [name, done] = arguments;
     window.__downloadEnds = [];
     const events = ["download-finished", "download-cancelled", "download-failed"];
     Promise.all(events.map((event) =>
       window.__ZIBO_BRIDGE__.listen(event, ({ payload }) => window.__downloadEnds.push({ event, name: payload.name })),
     )).then(() => {
       const link = document.createElement("a");
       link.href = URL.createObjectURL(new Blob(["conteúdo"], { type: "text/plain" }));
       link.download = name;
       document.body.appendChild(link);
       link.click();
       link.remove();
       done(true);
     });`,
    name,
  );
}

function downloadEnds(app: DesktopApp): Promise<DownloadEnd[]> {
  return app.session.execute<DownloadEnd[]>("return window.__downloadEnds");
}

async function chooserMapped(desktop: DesktopEnvironment): Promise<boolean> {
  return (await desktop.window(chooserTitle))?.mapped === true;
}

describe("saving an attachment from the desktop app", () => {
  let service: LocalService;
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startLocalService();
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
    await service?.stop();
  });

  it("asks where to save, and writes the file to the chosen folder", async () => {
    await app.signIn(demoAccounts.member, demoPassword);
    await waitUntil(async () => (await app.session.url()) === `zibo://localhost/c/${service.enterpriseUuid}`, "the enterprise home");

    // #geral's history ends with a reply that carries the meeting agenda as a file.
    await app.openChannel("geral");
    await waitUntil(
      () => app.session.execute<boolean>("return !!document.querySelector('button[aria-label=\"Baixar pauta-da-reuniao.txt\"]')"),
      "the attachment's download button",
    ).catch(async (failure: unknown) => {
      const shown = await app.session.execute<string>("return location.href + '\\n' + (document.querySelector('main') || document.body).innerText.slice(0, 3000)");
      throw new Error(`${String(failure)}\n${shown}`);
    });
    await app.session.execute("document.querySelector('button[aria-label=\"Baixar pauta-da-reuniao.txt\"]').click()");

    // The native chooser opens; the user types where the file goes.
    // Typed as key presses: a path of lower-case letters, digits and dashes.
    const folder = `/tmp/zibo-download-${process.pid}`;
    rmSync(folder, { recursive: true, force: true });
    mkdirSync(folder, { recursive: true });
    const target = `${folder}/pauta.txt`;
    await waitUntil(async () => (await desktop.window("Salvar arquivo"))?.mapped === true, "the save dialog");
    await desktop.typeInto("Salvar arquivo", `${target}\n`);
    await waitUntil(() => existsSync(target), "the saved file");
    await waitUntil(() => readFileSync(target, "utf8").includes("Pauta da reunião"), "the file's content");
    await waitUntil(
      () => app.session.execute<boolean>("return document.body.textContent.includes('Download de pauta-da-reuniao.txt concluído')"),
      "the page to hear the download ended",
    );
    rmSync(folder, { recursive: true, force: true });
  });
});

describe("quitting while the save dialog is open", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp | undefined;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
  });

  afterEach(async () => {
    await app?.quit().catch(() => undefined);
    app = undefined;
  });

  afterAll(async () => {
    await desktop?.stop();
  });

  const exitsLogged = () => desktop.readLog().split("\n").filter((line) => line.endsWith("[app_lib][INFO] exiting")).length;

  async function openChooser(): Promise<DesktopApp> {
    const launched = await desktop.launch();
    app = launched;
    await launched.waitForEntryPage();
    await startDownload(launched, "pauta.txt");
    await waitUntil(() => chooserMapped(desktop), "the save dialog");
    return launched;
  }

  it.each([
    ["SIGTERM", (open: DesktopApp) => process.kill(open.pid, "SIGTERM")],
    ["Ctrl+Q in the dialog", () => desktop.pressShortcut(chooserTitle, "q")],
  ] as const)("ends on %s, through the app's own way out", async (_how, quit) => {
    const open = await openChooser();
    const before = exitsLogged();
    await quit(open);
    await open.exited();
    // The clean way out (the window state is written on it), not a kill.
    expect(exitsLogged()).toBe(before + 1);
  });

  it("closes the window with the dialog open, dismissing the dialog and cancelling its download", async () => {
    const open = await openChooser();
    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    await waitUntil(async () => !(await chooserMapped(desktop)), "the dialog to go");
    expect(await waitUntil(async () => (await downloadEnds(open)).at(0), "the page to hear the end")).toEqual({
      event: "download-cancelled",
      name: "pauta.txt",
    });
  });
});
