import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

describe("signing in through the desktop app", () => {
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

  it("lands the demo member on the enterprise home", async () => {
    await app.signIn(demoAccounts.member, demoPassword);

    await waitUntil(async () => (await app.session.url()) === `zibo://localhost/c/${service.enterpriseUuid}`, "the enterprise home");
    await waitUntil(
      () => app.session.execute<boolean>("return document.querySelector('[data-testid=placeholder-page]')?.dataset.page === 'page_home'"),
      "the home page to render",
    );
    const stored = await app.session.execute<{ token: boolean; email: string | undefined }>(
      "return { token: !!localStorage.getItem('token'), email: JSON.parse(localStorage.getItem('user') || 'null')?.email }",
    );
    expect(stored).toEqual({ token: true, email: demoAccounts.member });
  });

  it("shows the member's chats in the sidebar's chat section", async () => {
    const opened = await app.session.execute<boolean>(`
      const button = document.querySelector('[data-testid=sidebar] button[aria-label="Chat"]');
      if (!button) return false;
      button.click();
      return true;
    `);
    expect(opened).toBe(true);
    await waitUntil(
      () =>
        app.session.execute<boolean>(
          "return [...document.querySelectorAll('[data-testid=chat-sidebar] [data-testid=chat-row-name]')].some((n) => n.textContent === 'geral')",
        ),
      "the seeded channel in the chat sidebar",
    );
    const sections = await app.session.execute<string[]>(
      "return [...document.querySelectorAll('[data-testid=chat-sidebar] [data-testid^=chat-section-header-]')].map((s) => s.dataset.testid)",
    );
    expect(sections).toEqual(expect.arrayContaining(["chat-section-header-directs", "chat-section-header-channel"]));
  });
});
