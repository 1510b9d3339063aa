import { expect, test, type Locator, type Page } from "@playwright/test";
import { demo, demoEnterprise } from "./support/service";
import { signInAs } from "./support/signIn";

/** The sidebar rows of one section. */
const section = (page: Page, id: string) => page.locator(`[data-section="${id}"] [data-testid=chat-row]`);
const row = (rows: Locator, name: string) => rows.filter({ has: rows.page().getByText(name, { exact: true }) });
const rowNames = (rows: Locator) => rows.getByTestId("chat-row-name").allTextContents();

/** A drag the way a pointer makes it: press, move past the 8-pixel threshold in steps, release. */
async function drag(page: Page, from: Locator, to: Locator, where: "above" | "below") {
  const source = (await from.boundingBox())!;
  const target = (await to.boundingBox())!;
  await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2);
  await page.mouse.down();
  await page.mouse.move(source.x + source.width / 2, source.y + source.height / 2 - 12, { steps: 4 });
  const y = where === "above" ? target.y + 2 : target.y + target.height - 2;
  await page.mouse.move(target.x + target.width / 2, y, { steps: 12 });
  await page.mouse.move(target.x + target.width / 2, y + (where === "above" ? -1 : 1), { steps: 2 });
  await page.mouse.up();
}

test("a direct chat started by one user appears live for the other, who favourites and reorders it for good", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const carlaContext = await browser.newContext();
  const brunoContext = await browser.newContext();
  const carla = await carlaContext.newPage();
  const bruno = await brunoContext.newPage();

  await signInAs(carla, demo.member);
  await carla.goto(`/c/${enterprise.uuid}/chat`);
  // Earlier journeys may have left #geral unread; reading it puts it back among the channels.
  await row(section(carla, "channel-unread"), "geral").or(row(section(carla, "channel"), "geral")).getByRole("link").click();
  await expect(carla.getByTestId("conversation-name")).toHaveText("# geral");
  await expect(row(section(carla, "channel"), "geral")).toBeVisible();
  await expect(carla.getByTestId("chat-sidebar").getByText("Bruno Gerente", { exact: true })).toHaveCount(0);

  // Bruno starts the conversation from the people directory.
  await signInAs(bruno, demo.manager);
  await bruno.goto(`/c/${enterprise.uuid}/chat/directories/people`);
  const person = bruno.getByTestId("person-row").filter({ hasText: "Carla Membro" });
  await person.getByRole("button", { name: "Mensagem" }).click();
  await expect(bruno).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat/\\d+/messages$`));
  await expect(bruno.getByTestId("conversation-name")).toHaveText("Carla Membro");
  await expect(row(section(bruno, "directs"), "Carla Membro")).toBeVisible();

  // Carla's sidebar learns of it without a reload.
  const brunoRow = row(section(carla, "directs"), "Bruno Gerente");
  await expect(brunoRow).toBeVisible();

  // She opens it and stars it: it moves to the favourites.
  await brunoRow.getByRole("link").click();
  await expect(carla.getByTestId("conversation-name")).toHaveText("Bruno Gerente");
  await carla.getByTestId("favorite-toggle").click();
  await expect(carla.getByTestId("favorite-toggle")).toHaveAttribute("aria-pressed", "true");
  const favorites = section(carla, "favorites");
  await expect(row(favorites, "Bruno Gerente")).toBeVisible();

  // Dragging #geral above it favourites #geral too, in that order.
  const saved = carla.waitForResponse((response) => response.url().endsWith("/chats/chats-style") && response.request().method() === "PUT");
  await drag(carla, row(section(carla, "channel"), "geral"), row(favorites, "Bruno Gerente"), "above");
  expect((await saved).status()).toBe(200);
  await expect.poll(() => rowNames(favorites)).toEqual(["geral", "Bruno Gerente"]);

  await carla.reload();
  await expect.poll(() => rowNames(section(carla, "favorites"))).toEqual(["geral", "Bruno Gerente"]);
  await expect(row(section(carla, "channel"), "geral")).toHaveCount(0);

  await carlaContext.close();
  await brunoContext.close();
});

test("the directories list every kind of chat and bring a hidden one back", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await signInAs(page, demo.owner);
  await page.goto(`/c/${enterprise.uuid}/chat`);
  const suporte = row(section(page, "channel"), "suporte");
  await expect(suporte).toBeVisible();

  const hidden = page.waitForResponse((response) => response.url().includes("/toggle-list"));
  await suporte.hover();
  await suporte.getByRole("button", { name: "Ocultar conversa" }).click();
  await hidden;
  await expect(suporte).toHaveCount(0);

  await page.getByRole("link", { name: "Diretórios" }).click();
  await expect(page).toHaveURL(`/c/${enterprise.uuid}/chat/directories/people`);
  await page.getByRole("tab", { name: "Canais" }).click();
  const rows = page.getByTestId("directory-row");
  // Channels created by other journeys on the same service are left aside.
  await expect(rows.filter({ hasNotText: /^lancamentos-/ })).toHaveText([/deploys/, /diretoria/, /geral/, /produto/, /suporte/]);
  await rows.filter({ hasText: "suporte" }).click();
  await expect(page).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat/\\d+/messages$`));
  await expect(page.getByTestId("conversation-name")).toHaveText("# suporte");
  await expect(row(section(page, "channel"), "suporte")).toBeVisible();
});
