import { existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { afterAll, beforeAll, describe, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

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
