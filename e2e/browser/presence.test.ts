import { expect, test, type Page } from "@playwright/test";
import { demo, demoEnterprise } from "./support/service";
import { signInAs } from "./support/signIn";

/** The presence dot of the direct chat with a person in the sidebar. */
const dotOf = (page: Page, name: string) =>
  page.getByTestId("chat-sidebar").getByTestId("chat-row").filter({ has: page.getByText(name, { exact: true }) }).locator("[data-presence]");

async function openAccountMenu(page: Page) {
  await page.getByTestId("account-menu").first().click();
  await expect(page.getByTestId("away-mode-switch")).toBeVisible();
}

test("a person who signs in after the list loaded shows online, then away and back, live; away mode turns their in-app notifications off and on", async ({ browser }) => {
  test.setTimeout(60_000);
  const enterprise = await demoEnterprise();
  const anaContext = await browser.newContext();
  const brunoContext = await browser.newContext();
  const ana = await anaContext.newPage();
  const bruno = await brunoContext.newPage();

  await signInAs(ana, demo.owner);
  await ana.goto(`/c/${enterprise.uuid}/chat`);
  await expect(dotOf(ana, "Bruno Gerente")).toHaveAttribute("data-presence", "offline");

  // Bruno signs in only now: Ana's list does not reload, the presence channel tells her.
  await signInAs(bruno, demo.manager);
  await expect(dotOf(ana, "Bruno Gerente")).toHaveAttribute("data-presence", "online");

  await openAccountMenu(bruno);
  const away = bruno.getByTestId("away-mode-switch");
  const inApp = bruno.getByTestId("in-app-switch");
  await expect(inApp).toHaveAttribute("aria-checked", "true");
  await away.click();
  await expect(away).toHaveAttribute("aria-checked", "true");
  await expect(bruno.getByText("Modo ausente ativado")).toBeVisible();
  await expect(inApp).toHaveAttribute("aria-checked", "false");
  await expect(dotOf(ana, "Bruno Gerente")).toHaveAttribute("data-presence", "absent");

  // The profile tab shows the same in-app state as the menu.
  await bruno.keyboard.press("Escape");
  await bruno.goto(`/c/${enterprise.uuid}/profile/profile-user?tab=notifications`);
  await expect(bruno.getByRole("switch", { name: "Notificações no app" })).not.toBeChecked();

  // Coming back turns in-app notifications on again.
  await openAccountMenu(bruno);
  await bruno.getByTestId("away-mode-switch").click();
  await expect(bruno.getByText("Modo ausente desativado")).toBeVisible();
  await expect(bruno.getByTestId("in-app-switch")).toHaveAttribute("aria-checked", "true");
  await expect(dotOf(ana, "Bruno Gerente")).toHaveAttribute("data-presence", "online");

  // Leaving takes him off the presence channel.
  await brunoContext.close();
  await expect(dotOf(ana, "Bruno Gerente")).toHaveAttribute("data-presence", "offline");
  await anaContext.close();
});
