import { execFile } from "node:child_process";
import { dirname, join, resolve } from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { appBinary, DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";

const run = promisify(execFile);
const repoRoot = resolve(import.meta.dirname, "../..");
const settle = () => new Promise((resolveLater) => setTimeout(resolveLater, 500));

// The links in the service's e-mails are zibo://localhost/<route> in desktop mode; opening one
// hands the route to the app, running or not.
describe("zibo:// links opening the running desktop app", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch();
    await app.waitForEntryPage();
    await waitUntil(async () => (await app.session.url()).startsWith("zibo://localhost/login"), "the sign-in page");
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("finds the app through its desktop entry and opens the link's route in the running window", async () => {
    await run(join(repoRoot, "scripts/install-desktop-entry"), [dirname(appBinary)], { env: desktop.env });
    const { stdout } = await run("xdg-mime", ["query", "default", "x-scheme-handler/zibo"], { env: desktop.env });
    expect(stdout.trim()).toBe("app.zibo.Desktop.desktop");

    await run("xdg-open", ["zibo://localhost/forgot-password?from=mail#top"], { env: desktop.env });
    await waitUntil(async () => (await app.session.url()) === "zibo://localhost/forgot-password?from=mail#top", "the linked page");
    expect(desktop.readLog()).toContain("[app_lib::links][INFO] [ZiboLink] opening an app link to /forgot-password");
  });

  it("brings a hidden window forward on that route", async () => {
    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    expect(await desktop.launchAgain("zibo://localhost/sign-up?ref=mail%2Flink")).toBe(0);
    await waitUntil(async () => (await desktop.window())?.mapped === true, "the window to show again");
    await waitUntil(async () => (await app.session.url()) === "zibo://localhost/sign-up?ref=mail%2Flink", "the linked page");
  });

  it("opens nothing for an address that is not a page of the app, and logs only its host and why", async () => {
    await app.session.navigate("zibo://localhost/forgot-password");
    await app.waitForEntryPage();
    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");
    const refused: Array<[string, string]> = [
      ["zibo://evil.example/invite/secret-token-1", '(host "evil.example"): the host is not localhost'],
      ["zibo://localhost//evil.example/secret-token-2", '(host "localhost"): the path starts with "//"'],
      ["zibo://localhost/\\evil.example/secret-token-3", '(host "localhost"): the path starts with "//"'],
      ["zibo://localhost/login?x=a\\b&secret-token-4", '(host "localhost"): the address holds a backslash'],
      ["zibo://localhost/login\u0001secret-token-5", '(host "localhost"): the address holds a control character'],
      ["zibo://localhost/%2F%2Fevil.example/secret-token-6", '(host "localhost"): the path starts with "//" once decoded'],
    ];
    for (const [address] of refused) expect(await desktop.launchAgain(address)).toBe(0);
    await waitUntil(() => desktop.readLog().split("[ZiboLink] address refused").length > refused.length, "every refusal in the log");
    await settle();

    const log = desktop.readLog();
    for (const [, line] of refused) expect(log).toContain(`[app_lib::links][WARN] [ZiboLink] address refused ${line}`);
    expect(log).not.toContain("secret-token");
    expect(await app.session.url()).toBe("zibo://localhost/forgot-password");
    expect((await desktop.window())?.mapped).toBe(false);
  });
});

describe("a zibo:// link starting the desktop app", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
  });

  it("opens the route once the page listens", async () => {
    app = await desktop.launch(appBinary, ["zibo://localhost/forgot-password?from=mail"]);
    await waitUntil(async () => (await app.session.url()) === "zibo://localhost/forgot-password?from=mail", "the linked page", 30_000);
    await settle();
    expect(await app.session.url()).toBe("zibo://localhost/forgot-password?from=mail");
  });
});
