import { expect, test, type Page } from "@playwright/test";
import { api, demo, demoEnterprise, newDemoMember, signIn } from "./support/service";
import { signInAs } from "./support/signIn";

/**
 * A member of the demo enterprise made for this journey, with a direct chat with Ana: the demo
 * people may still be signed in from earlier journeys, and this one needs someone who is not.
 */
async function newColleague(enterprise: { id: number }, name: string) {
  const colleague = await newDemoMember(name, "presenca");
  const owner = await signIn(demo.owner);
  await api("POST", "/chats/direct", { token: owner.token, body: { user_id: colleague.user.id, enterprise_id: enterprise.id } });
  return colleague.user.email;
}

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
  const name = `Paula Presença ${Date.now()}`;
  const email = await newColleague(enterprise, name);
  const anaContext = await browser.newContext();
  const paulaContext = await browser.newContext();
  const ana = await anaContext.newPage();
  const paula = await paulaContext.newPage();

  await signInAs(ana, demo.owner);
  await ana.goto(`/c/${enterprise.uuid}/chat`);
  await expect(dotOf(ana, name)).toHaveAttribute("data-presence", "offline");

  // Paula signs in only now: Ana's list does not reload, the presence channel tells her.
  await signInAs(paula, email);
  await expect(dotOf(ana, name)).toHaveAttribute("data-presence", "online");

  await openAccountMenu(paula);
  const away = paula.getByTestId("away-mode-switch");
  const inApp = paula.getByTestId("in-app-switch");
  await expect(inApp).toHaveAttribute("aria-checked", "true");
  await away.click();
  await expect(away).toHaveAttribute("aria-checked", "true");
  await expect(paula.getByText("Modo ausente ativado")).toBeVisible();
  await expect(inApp).toHaveAttribute("aria-checked", "false");
  await expect(dotOf(ana, name)).toHaveAttribute("data-presence", "absent");

  // The profile tab shows the same in-app state as the menu.
  await paula.keyboard.press("Escape");
  await paula.goto(`/c/${enterprise.uuid}/profile/profile-user?tab=notifications`);
  await expect(paula.getByRole("switch", { name: "Notificações no app" })).not.toBeChecked();

  // Coming back turns in-app notifications on again.
  await openAccountMenu(paula);
  await paula.getByTestId("away-mode-switch").click();
  await expect(paula.getByText("Modo ausente desativado")).toBeVisible();
  await expect(paula.getByTestId("in-app-switch")).toHaveAttribute("aria-checked", "true");
  await expect(dotOf(ana, name)).toHaveAttribute("data-presence", "online");

  // Leaving takes her off the presence channel.
  await paulaContext.close();
  await expect(dotOf(ana, name)).toHaveAttribute("data-presence", "offline");
  await anaContext.close();
});
