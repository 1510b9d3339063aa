import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { colouredPixels, crop, decodePng } from "./harness/png";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

// Emoji paint in colour on a machine with only the packaged fonts: the colour emoji font is one of
// the app's runtime packages, and the page's font stacks reach it.
describe("emoji in the desktop app", () => {
  let service: LocalService;
  let desktop: DesktopEnvironment;
  let app: DesktopApp;
  const text = "Reaja a esta mensagem, por favor";

  beforeAll(async () => {
    service = await startLocalService();
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch();
    await app.waitForEntryPage();
    await app.signIn(demoAccounts.member, demoPassword);
    await waitUntil(async () => (await app.session.url()) === `zibo://localhost/c/${service.enterpriseUuid}`, "the enterprise home");
    await app.openChannel("geral");

    // Someone else writes in the channel.
    const signedIn = (await (
      await fetch(`${service.apiUrl}/auth`, {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ email: demoAccounts.owner, password: demoPassword }),
      })
    ).json()) as { token: string };
    const auth = { Authorization: `Bearer ${signedIn.token}` };
    const chats = (await (await fetch(`${service.apiUrl}/chats`, { headers: { ...auth, "X-Enterprise-Id": service.enterpriseUuid } })).json()) as {
      data: Record<string, unknown>;
    };
    const geral = Object.values(chats.data)
      .flatMap((group) => (Array.isArray(group) ? (group as Array<{ id: number; name: string }>) : []))
      .find((chat) => chat.name === "geral");
    if (!geral) throw new Error("the demo has no channel geral");
    const body = new FormData();
    body.append("content[text]", text);
    const sent = await fetch(`${service.apiUrl}/chats/${geral.id}/messages`, { method: "POST", headers: auth, body });
    if (sent.status !== 201) throw new Error(`the send answered ${sent.status}`);
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
    await service?.stop();
  });

  it("paints the emoji of a reaction the user adds in colour", async () => {
    // The user reacts with the quick reaction of the message's action bar.
    await waitUntil(
      () =>
        app.session.execute<boolean>(
          `const message = [...document.querySelectorAll("[data-testid=message]")].find((m) => m.textContent.includes(arguments[0]));
           const react = message && [...message.querySelectorAll("[data-testid=message-actions] button")].find((b) => b.getAttribute("aria-label")?.includes("😂"));
           if (!react) return false;
           react.click();
           return true;`,
          text,
        ),
      "the message's quick reaction",
    );
    await waitUntil(
      () =>
        app.session.execute<boolean>(
          `const message = [...document.querySelectorAll("[data-testid=message]")].find((m) => m.textContent.includes(arguments[0]));
           const emoji = message && [...message.querySelectorAll("[data-testid=reaction-chip] span")].find((s) => s.textContent === "😂");
           if (!emoji) return false;
           emoji.id = "reaction-emoji";
           emoji.scrollIntoView({ block: "center" });
           return true;`,
          text,
        ),
      "the reaction chip",
    );
    const box = await app.session.execute<{ x: number; y: number; width: number; height: number; scale: number }>(`
      const rect = document.getElementById("reaction-emoji").getBoundingClientRect();
      return { x: rect.x, y: rect.y, width: rect.width, height: rect.height, scale: devicePixelRatio };`);
    expect(box.width).toBeGreaterThan(4);
    // A missing-glyph box or a monochrome fallback has no coloured pixels at all. The chip may
    // reach the screen a frame after it is in the page, so the screen is read until it shows.
    await waitUntil(
      async () => colouredPixels(crop(decodePng(await app.session.screenshot()), box)) > 10,
      "the emoji in colour on screen",
    );
  });
});
