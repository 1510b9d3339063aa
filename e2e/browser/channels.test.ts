import { expect, test, type Page } from "@playwright/test";
import { demo, demoEnterprise } from "./support/service";
import { signInAs } from "./support/signIn";

// A channel's row, in the channels or, once something arrives, the unread channels.
const channelRow = (page: Page, name: string) =>
  page.locator(':is([data-section="channel"], [data-section="channel-unread"]) [data-testid=chat-row]').filter({ has: page.getByText(name, { exact: true }) });

test("an admin wires a private channel to an outside tool, and its member finds the tool's message by search", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const name = `lancamentos-${Date.now() % 100000}`;
  const anaContext = await browser.newContext();
  const carlaContext = await browser.newContext();
  await anaContext.grantPermissions(["clipboard-read", "clipboard-write"]);
  const ana = await anaContext.newPage();
  const carla = await carlaContext.newPage();

  await signInAs(carla, demo.member);
  await carla.goto(`/c/${enterprise.uuid}/chat`);
  await expect(channelRow(carla, "geral")).toBeVisible();

  // Ana creates a private channel.
  await signInAs(ana, demo.owner);
  await ana.goto(`/c/${enterprise.uuid}/chat`);
  // Ana already has channels, so creation starts from the section's add entry.
  await ana.getByRole("button", { name: "Adicionar canal" }).click();
  await ana.getByTestId("add-chat-create-channel").click();
  const create = ana.getByTestId("create-channel-dialog");
  await create.getByLabel("Nome").fill(name);
  await create.getByRole("radio", { name: /Privado/ }).check();
  await create.getByRole("button", { name: "Criar canal" }).click();
  await expect(ana).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat/\\d+/messages$`));
  await expect(ana.getByTestId("conversation-name")).toHaveText(`# ${name}`);
  await expect(channelRow(carla, name)).toHaveCount(0);

  // She adds Carla from the members tab: Carla's sidebar shows the channel at once.
  await ana.getByTestId("conversation-menu").click();
  await ana.getByTestId("channel-settings-open").click();
  const settings = ana.getByTestId("channel-settings");
  await settings.getByRole("tab", { name: "Membros" }).click();
  await settings.getByRole("button", { name: "Adicionar membro" }).click();
  await settings.getByRole("checkbox", { name: /Carla Membro/ }).check();
  await settings.getByRole("button", { name: "Adicionar", exact: true }).click();
  await expect(settings.getByTestId("channel-member").filter({ hasText: "Carla Membro" })).toContainText("Membro");
  await expect(channelRow(carla, name)).toBeVisible();
  await channelRow(carla, name).getByRole("link").click();
  await expect(carla.getByTestId("conversation-name")).toHaveText(`# ${name}`);

  // The webhook's address is shown whole once, when it is made.
  await settings.getByRole("tab", { name: "Webhook" }).click();
  await settings.getByRole("button", { name: "Criar webhook" }).click();
  const url = await settings.getByTestId("webhook-url").inputValue();
  expect(url).toMatch(/\/api\/hooks\/chat\/[A-Za-z0-9_-]{16,}$/);

  // An outside tool posts to it, with markup that must stay text.
  const posted = await fetch(url, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ title: "Implantação <b>noturna</b>", status: "success", message: "Versão girassol publicada", url: "javascript:alert(1)" }),
  });
  expect(posted.status).toBe(201);

  // It arrives live as a card in both open conversations, the markup shown as text.
  for (const page of [ana, carla]) {
    const card = page.getByTestId("webhook-card").filter({ hasText: "girassol" });
    await expect(card).toContainText("Versão girassol publicada");
    await expect(card).toContainText("Implantação <b>noturna</b>");
    await expect(card.locator("b")).toHaveCount(0);
    await expect(card.locator('a[href^="javascript:"]')).toHaveCount(0);
  }

  // More posts push the card out of sight, so that jumping to it has to scroll.
  for (let i = 1; i <= 15; i++) {
    const more = await fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ title: `Etapa ${i}`, message: `Passo ${i} concluído` }) });
    expect(more.status).toBe(201);
  }
  const girassolCard = carla.getByTestId("webhook-card").filter({ hasText: "girassol" });
  await expect(carla.getByTestId("webhook-card").filter({ hasText: "Passo 15 concluído" })).toBeInViewport();
  await expect(girassolCard).not.toBeInViewport();

  // Carla searches a word of it inside the channel, then on the search page, and jumps to the message.
  await carla.keyboard.press("Control+f");
  const box = carla.getByLabel("Buscar mensagens");
  await expect(box).toBeFocused();
  await box.fill("girassol");
  const hit = carla.getByTestId("chat-search-hit");
  await expect(hit).toContainText("Versão girassol publicada");
  await expect(hit.locator("mark")).toHaveText("girassol");
  await expect(hit).toContainText("<b>noturna</b>");
  await box.press("Enter");
  await expect(carla).toHaveURL(/\/search\?q=girassol$/);
  const result = carla.getByTestId("search-hit");
  await expect(result).toHaveCount(1);
  await expect(result).toContainText(`# ${name}`);
  await result.click();
  await expect(carla).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat/\\d+/messages\\?message=\\d+$`));
  await expect(carla.getByTestId("conversation-name")).toHaveText(`# ${name}`);
  await expect(girassolCard).toBeInViewport();

  // A regenerated address replaces the old one, which stops working.
  await settings.getByRole("button", { name: "Regenerar" }).click();
  await ana.getByRole("alertdialog").getByRole("button", { name: "Regenerar" }).click();
  await expect(settings.getByTestId("webhook-url")).not.toHaveValue(url);
  expect((await fetch(url, { method: "POST", headers: { "Content-Type": "application/json" }, body: '{"text":"x"}' })).status).toBe(404);

  await anaContext.close();
  await carlaContext.close();
});
