import { expect, test, type Locator } from "@playwright/test";
import { apiBaseUrl, demo, demoEnterprise, signIn, type SignedIn } from "./support/service";
import { chatRow, message, messageSaying, send } from "./support/chatPage";
import { signInAs } from "./support/signIn";

async function openMenu(row: Locator) {
  await row.hover();
  await row.getByRole("button", { name: "Mais ações" }).click();
}

test("two people talk: live delivery, read marks, edits, deletions, reactions and a send whose answer comes late", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const ana = await (await browser.newContext()).newPage();
  const bruno = await (await browser.newContext()).newPage();
  // Every confirmation is the app's own dialog: an engine box would fail the journey.
  ana.on("dialog", (dialog) => {
    throw new Error(`unexpected ${dialog.type()} box: ${dialog.message()}`);
  });

  await signInAs(bruno, demo.manager);
  await bruno.goto(`/c/${enterprise.uuid}/chat/directories/people`);
  const brunosRowForAna = chatRow(bruno, "Ana Dona");
  await expect(brunosRowForAna).toBeVisible();

  await signInAs(ana, demo.owner);
  await ana.goto(`/c/${enterprise.uuid}/chat`);
  await chatRow(ana, "Bruno Gerente").getByRole("link").click();
  await expect(ana.getByTestId("conversation-name")).toHaveText("Bruno Gerente");
  // The seeded history is there: Bruno asked for a review.
  await expect(message(ana, "Ana, pode revisar a proposta?")).toBeVisible();

  // Ana writes; Bruno, elsewhere, sees the chat's unread badge grow live.
  await send(ana, "Revisei a proposta, ficou ótima!");
  await expect(message(ana, "Revisei a proposta")).not.toHaveAttribute("data-pending", "true");
  await expect(brunosRowForAna.getByTestId("chat-row-unread")).toBeVisible();

  // He opens it: the message is there, and reading it clears his badge.
  await brunosRowForAna.getByRole("link").click();
  await expect(message(bruno, "Revisei a proposta, ficou ótima!")).toBeVisible();
  await expect(brunosRowForAna.getByTestId("chat-row-unread")).toHaveCount(0);

  // With both in the chat, a new message arrives live.
  await send(ana, "Podemos enviar hoje?");
  await expect(message(bruno, "Podemos enviar hoje?")).toBeVisible();

  // Ana edits it; Bruno sees the new text marked as edited.
  const question = message(ana, "Podemos enviar hoje?");
  await openMenu(question);
  await ana.getByRole("menuitem", { name: "Editar" }).click();
  const editor = ana.getByTestId("edit-field");
  await editor.fill("Podemos enviar amanhã cedo?");
  await editor.press("Enter");
  await expect(message(bruno, "Podemos enviar amanhã cedo?")).toContainText("(editado)");

  // Bruno reacts; Ana sees the chip.
  const forBruno = message(bruno, "Podemos enviar amanhã cedo?");
  await forBruno.hover();
  await forBruno.getByRole("button", { name: "Reagir com 👍" }).click();
  await expect(message(ana, "Podemos enviar amanhã cedo?").getByTestId("reaction-chip")).toHaveText(/👍\s*1/);

  // Ana deletes it; it keeps its place for Bruno as a deleted message.
  await openMenu(message(ana, "Podemos enviar amanhã cedo?"));
  await ana.getByRole("menuitem", { name: "Excluir" }).click();
  const confirmDelete = ana.getByRole("alertdialog", { name: "Excluir mensagem?" });
  await expect(confirmDelete).toContainText("Esta ação não pode ser desfeita.");
  await confirmDelete.getByRole("button", { name: "Excluir" }).click();
  await expect(message(bruno, "Esta mensagem foi apagada")).toBeVisible();
  await expect(message(bruno, "Podemos enviar amanhã cedo?")).toHaveCount(0);

  // Two quick identical sends whose answers come after their echoes: exactly two, none left pending.
  await ana.route("**/api/chats/*/messages", async (route) => {
    if (route.request().method() !== "POST") return route.continue();
    const response = await route.fetch();
    await new Promise((resolve) => setTimeout(resolve, 1_500));
    await route.fulfill({ response });
  });
  await send(ana, "ok");
  await send(ana, "ok");
  await expect(messageSaying(bruno, "ok")).toHaveCount(2);
  await expect(messageSaying(ana, "ok")).toHaveCount(2);
  await expect(ana.locator("[data-testid=message][data-pending=true]")).toHaveCount(0);
  await ana.waitForTimeout(2_000);
  await expect(messageSaying(ana, "ok")).toHaveCount(2);
  await expect(ana.locator("[data-testid=message][data-pending=true]")).toHaveCount(0);

  // A failed send keeps its text and says so.
  await ana.unroute("**/api/chats/*/messages");
  await ana.route("**/api/chats/*/messages", (route) =>
    route.request().method() === "POST" ? route.fulfill({ status: 500, contentType: "application/json", body: '{"message":"falhou"}' }) : route.continue(),
  );
  await send(ana, "Esta não vai");
  const failed = message(ana, "Esta não vai");
  await expect(failed).toHaveAttribute("data-failed", "true");
  await expect(failed.getByRole("alert")).toContainText("Error sending message");
  await ana.unroute("**/api/chats/*/messages");
  await failed.getByRole("button", { name: /Tentar novamente/ }).click();
  await expect(message(bruno, "Esta não vai")).toBeVisible();
  await expect(message(ana, "Esta não vai")).toHaveCount(1);
});

test("hostile text stays text and history pages in as the user scrolls up", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await signInAs(page, demo.member);
  await page.goto(`/c/${enterprise.uuid}/chat`);
  await chatRow(page, "geral").getByRole("link").click();
  await expect(page.getByTestId("conversation-name")).toHaveText("# geral");

  let alerted = false;
  page.on("dialog", (dialog) => {
    alerted = true;
    void dialog.dismiss();
  });
  const hostile = '<img src=x onerror="alert(1)"> javascript:alert(2) \u202Eevil';
  await send(page, hostile);
  await expect(message(page, "<img src=x onerror=")).toBeVisible();
  await expect(page.getByTestId("message-list").locator("img[src=x]")).toHaveCount(0);
  expect(alerted).toBe(false);

  // The week of history in #geral comes in pages, anchored on the oldest message shown.
  const list = page.getByTestId("message-list");
  const older = page.waitForResponse((response) => /\/chats\/\d+\/messages\?page=2&before_id=\d+/.test(response.url()) && response.ok());
  await list.evaluate((element) => element.scrollTo({ top: 0 }));
  // Reaching the top loads by itself; the button does the same for whoever clicks first.
  await page.getByTestId("load-older").click({ timeout: 2_000 }).catch(() => undefined);
  await older;
  await list.evaluate((element) => element.scrollTo({ top: 0 }));
  await expect(page.getByTestId("day-separator").first()).toBeVisible();
});

interface PagedMessages {
  data: { paginate: { data: Array<{ id: number; content?: { text?: string } }>; current_page: number; last_page: number } };
}

/** A chat's id by name, among those the person may open. */
async function chatNamed(session: SignedIn, enterpriseUuid: string, name: string): Promise<number> {
  const response = await fetch(`${apiBaseUrl}/chats/directories`, { headers: { Authorization: `Bearer ${session.token}`, "X-Enterprise-Id": enterpriseUuid } });
  const { data } = (await response.json()) as { data: Record<string, unknown> };
  const chat = (Object.values(data).filter(Array.isArray).flat() as Array<{ id: number; name: string }>).find((c) => c.name === name);
  if (!chat) throw new Error(`no chat named ${name}`);
  return chat.id;
}

/** The oldest message of the chat's page `page`, walking back from the newest as the client does. */
async function oldestOnPage(session: SignedIn, chatId: number, page: number) {
  let beforeId: number | null = null;
  let oldest: { id: number; content?: { text?: string } } | undefined;
  for (let current = 1; current <= page; current++) {
    const query = beforeId === null ? `page=${current}` : `page=${current}&before_id=${beforeId}`;
    const response = await fetch(`${apiBaseUrl}/chats/${chatId}/messages?${query}`, { headers: { Authorization: `Bearer ${session.token}` } });
    const { data } = (await response.json()) as PagedMessages;
    oldest = data.paginate.data[0];
    if (!oldest) throw new Error(`no page ${current}`);
    beforeId = oldest.id;
  }
  return oldest!;
}

async function post(session: SignedIn, path: string, fields: Record<string, string | string[]>, enterpriseUuid?: string) {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) for (const one of [value].flat()) form.append(name, one);
  const headers: Record<string, string> = { Authorization: `Bearer ${session.token}`, ...(enterpriseUuid ? { "X-Enterprise-Id": enterpriseUuid } : {}) };
  const response = await fetch(`${apiBaseUrl}${path}`, { method: "POST", headers, body: form });
  expect(response.ok, `${path} answered ${response.status}`).toBe(true);
  return (await response.json()) as { data?: { id?: number } };
}

test("a reply to a message four pages back jumps to it, and a participant's 'Mensagem' opens the direct chat", async ({ page }) => {
  const enterprise = await demoEnterprise();
  const carla = await signIn(demo.member);
  const geral = await chatNamed(carla, enterprise.uuid, "geral");
  const original = await oldestOnPage(carla, geral, 4);
  await post(carla, `/chats/${geral}/messages`, { "content[text]": "Voltando a um ponto antigo", parent_id: String(original.id) });

  await signInAs(page, demo.member);
  await page.goto(`/c/${enterprise.uuid}/chat/${geral}/messages`);
  const reply = message(page, "Voltando a um ponto antigo");
  await expect(reply).toBeVisible();
  const requests: string[] = [];
  page.on("request", (request) => void (/\/chats\/\d+\/messages\?page=/.test(request.url()) && requests.push(request.url())));
  await reply.getByTestId("reply-quote").click();

  // The pages in between come in, and the original is brought into view, highlighted.
  const found = page.getByTestId("message-list").locator(`[data-message-id="${original.id}"]`);
  await expect(found).toBeInViewport();
  await expect(found).toHaveAttribute("data-highlighted", "true");
  expect(requests.some((url) => url.includes("page=4&"))).toBe(true);
  await expect(page.locator("[data-sonner-toast]").filter({ hasText: "Mensagem original não está visível" })).toHaveCount(0);

  // From the header's participants, Ana's row opens the direct chat with her.
  await page.getByTestId("participants-open").click();
  // Her own row has no such button.
  await expect(page.getByTestId("participant-row").filter({ hasText: "(você)" }).getByRole("button", { name: "Mensagem" })).toHaveCount(0);
  const anaRow = page.getByTestId("participant-row").filter({ hasText: "Ana Dona" });
  await anaRow.getByRole("button", { name: "Mensagem" }).click();
  await expect(page).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat/\\d+/messages$`));
  await expect(page.getByTestId("conversation-name")).toHaveText("Ana Dona");
});

test("a member leaves a channel and the other member sees it at once", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const owner = await signIn(demo.owner);
  const member = await signIn(demo.member);
  const name = `saida-${Date.now() % 100000}`;
  const created = await post(owner, "/chats/channels", { name, visibility: "private", color: "#7c3aed", "members[]": [String(member.user.id)] }, enterprise.uuid);
  const channel = created.data?.id;
  expect(channel).toBeDefined();

  const ana = await (await browser.newContext()).newPage();
  const carla = await (await browser.newContext()).newPage();
  await signInAs(ana, demo.owner);
  await signInAs(carla, demo.member);
  await ana.goto(`/c/${enterprise.uuid}/chat/${channel}/messages`);
  await carla.goto(`/c/${enterprise.uuid}/chat/${channel}/messages`);
  const header = ana.getByTestId("conversation-header");
  await expect(header).toContainText("2 membros");
  await expect(carla.getByTestId("conversation-name")).toHaveText(`# ${name}`);

  // The owner cannot leave her channel; Carla can.
  await ana.getByTestId("conversation-menu").click();
  await expect(ana.getByRole("menuitem", { name: "Sair do canal" })).toHaveCount(0);
  await ana.keyboard.press("Escape");

  await carla.getByTestId("conversation-menu").click();
  await carla.getByRole("menuitem", { name: "Sair do canal" }).click();
  const confirm = carla.getByRole("alertdialog");
  await expect(confirm).toContainText("Sair do canal?");
  await confirm.getByRole("button", { name: "Sair do canal" }).click();

  await expect(carla).toHaveURL(new RegExp(`/c/${enterprise.uuid}/chat$`));
  await expect(carla.locator("[data-sonner-toast]").filter({ hasText: `Você saiu de ${name}` })).toHaveCount(1);
  await expect(carla.getByTestId("chat-sidebar").getByText(name, { exact: true })).toHaveCount(0);

  // Ana's header follows without a reload.
  await expect(header).toContainText("1 membro");
  await ana.getByTestId("participants-open").click();
  await expect(ana.getByTestId("participant-row")).toHaveCount(1);
  await expect(ana.getByTestId("participant-row")).toContainText("Ana Dona");
});
