import { expect, test, type Browser, type BrowserContextOptions, type Locator, type Page } from "@playwright/test";
import { api, demo, demoEnterprise, signIn } from "./support/service";
import { chromiumLaunchOptions } from "./support/chromium";
import { chatRow, message } from "./support/chatPage";
import { signInAs } from "./support/signIn";

// Chromium's generated microphone, granted without asking (for the voice clip journey); the rest
// of the launch as the suite has it.
test.use({
  launchOptions: {
    ...chromiumLaunchOptions,
    args: [...chromiumLaunchOptions.args, "--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"],
  },
});

const composerInput = (page: Page) => page.getByRole("textbox", { name: "Mensagem", exact: true });
/** What the input holds, whether it is a text area or an editable area. */
const inputText = (input: Locator) => input.evaluate((element) => (element instanceof HTMLTextAreaElement ? element.value : (element.textContent ?? "")));

async function openChat(page: Page, uuid: string, name: string) {
  await page.goto(`/c/${uuid}/chat`);
  await chatRow(page, name).getByRole("link").click();
  await expect(page.getByTestId("conversation-name")).toHaveText(`# ${name}`);
}

/** Ana (the owner, writing) and Bruno (the manager, reading) both in #geral, Bruno first. */
async function anaAndBrunoInGeral(browser: Browser, uuid: string, anaOptions: BrowserContextOptions = {}) {
  const ana = await (await browser.newContext(anaOptions)).newPage();
  const bruno = await (await browser.newContext()).newPage();
  await signInAs(bruno, demo.manager);
  await openChat(bruno, uuid, "geral");
  await signInAs(ana, demo.owner);
  await openChat(ana, uuid, "geral");
  return { ana, bruno };
}

test("a message with a mention, an emoji, two files and a GIF reaches the other person, the mention marked and the files attached", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const { ana, bruno } = await anaAndBrunoInGeral(browser, enterprise.uuid);

  const input = composerInput(ana);
  await input.click();
  await input.pressSequentially("Segue o plano, @Bruno Gerente ");
  await ana.getByRole("button", { name: "Emoji" }).click();
  const picker = ana.getByTestId("emoji-picker");
  await picker.getByRole("searchbox", { name: "Buscar" }).or(picker.getByRole("textbox", { name: "Buscar" })).fill("polegar");
  // The picker speaks the interface language: Portuguese names and keywords.
  await picker.getByRole("button", { name: "polegar para cima", exact: true }).click();
  await expect.poll(() => inputText(input)).toContain("👍");
  await ana.keyboard.press("Escape");
  // An empty file goes too: the service stores it as it is.
  await ana.getByTestId("composer-files").setInputFiles([
    { name: "plano.pdf", mimeType: "application/pdf", buffer: Buffer.from("%PDF-1.4\n%plano\n") },
    { name: "vazio.txt", mimeType: "text/plain", buffer: Buffer.alloc(0) },
  ]);
  await expect(ana.getByTestId("attachment-chip")).toHaveCount(2);
  // A GIF from the local work service's stand-in joins them as an image.
  await ana.getByRole("button", { name: "Selecionar GIF" }).click();
  await ana.getByTestId("gif-grid").getByRole("button").first().click();
  await expect(ana.getByTestId("attachment-thumbnail")).toHaveCount(1);
  await input.press("Enter");
  await expect(ana.getByTestId("attachment-chip")).toHaveCount(0);
  await expect.poll(() => inputText(input)).toBe("");

  const received = message(bruno, "Segue o plano");
  await expect(received).toContainText("👍");
  await expect(received.getByTestId("mention")).toHaveText("@Bruno Gerente");
  await expect(received.getByTestId("file-card")).toHaveCount(2);
  await expect(received.getByTestId("file-card").filter({ hasText: "plano.pdf" })).toBeVisible();
  await expect(received.getByTestId("file-card").filter({ hasText: "vazio.txt" })).toBeVisible();
  await expect(received.locator('img[alt^="gif-"]')).toHaveCount(1);
  await expect(message(ana, "Segue o plano")).not.toHaveAttribute("data-pending", "true");

  // Once the GIF has loaded and the message has grown, both views still end at the bottom.
  for (const page of [ana, bruno]) {
    await expect(message(page, "Segue o plano").locator('img[alt^="gif-"]')).toHaveJSProperty("complete", true);
    await expect.poll(() => distanceFromBottom(page)).toBeLessThan(4);
  }
});

/** How far the message list is scrolled from its bottom, in pixels. */
const distanceFromBottom = (page: Page) =>
  page.getByTestId("message-list").evaluate((list) => list.scrollHeight - list.scrollTop - list.clientHeight);

test("a draft survives a reload at once after typing, shows in the drafts list and is deleted there", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await signInAs(page, demo.member);
  await openChat(page, enterprise.uuid, "geral");
  const input = composerInput(page);
  await input.click();
  await input.pressSequentially("Rascunho que sobrevive");
  // No pause: the page being hidden saves the last keystrokes.
  await page.reload();
  await expect.poll(() => inputText(composerInput(page))).toBe("Rascunho que sobrevive");

  await page.getByRole("link", { name: "Rascunhos e enviados" }).click();
  await expect(page.getByRole("link", { name: "Rascunhos (1)" })).toBeVisible();
  const row = page.getByTestId("draft-row");
  await expect(row).toContainText("geral");
  await expect(row).toContainText("Rascunho que sobrevive");
  await row.getByRole("button", { name: "Excluir rascunho" }).click();
  await expect(page.getByText("Nenhum rascunho salvo.")).toBeVisible();

  await openChat(page, enterprise.uuid, "geral");
  await expect.poll(() => inputText(composerInput(page))).toBe("");
});

/** A zone where it is not yet a quarter to midnight, so the day's last time can still be chosen. */
function zoneBeforeLastSlot(): string {
  const hourMinute = (zone: string) => new Intl.DateTimeFormat("en-GB", { hour: "2-digit", minute: "2-digit", hourCycle: "h23", timeZone: zone }).format(new Date());
  return ["America/Sao_Paulo", "Asia/Tokyo"].find((zone) => hourMinute(zone) < "23:40") ?? "Asia/Tokyo";
}

test("a message scheduled for later goes out live when its time comes, and moves to the sent list", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const zone = zoneBeforeLastSlot();
  const { ana, bruno } = await anaAndBrunoInGeral(browser, enterprise.uuid, { timezoneId: zone });

  const input = composerInput(ana);
  await input.click();
  await input.pressSequentially("Lembrete: reunião às 9h");
  await ana.getByRole("button", { name: "Agendar mensagem" }).click();
  const dialog = ana.getByTestId("schedule-dialog");
  await expect(dialog.getByTestId("schedule-zone")).toHaveText(`Fuso horário: ${zone}`);
  await dialog.getByTestId("schedule-day").click();
  await ana.getByRole("button", { name: /^Hoje, / }).click();
  await expect(dialog.getByTestId("schedule-day")).toHaveText("Hoje");
  await dialog.getByRole("combobox", { name: "Horário" }).selectOption({ label: "23h45" });
  await dialog.getByRole("button", { name: "Programar mensagem" }).click();
  await expect(ana.getByText("Mensagem programada com sucesso!")).toBeVisible();
  await expect.poll(() => inputText(input)).toBe("");
  await expect(message(ana, "Lembrete: reunião")).toHaveCount(0);

  // It waits among the scheduled ones, at 23:45 of the chosen day in Ana's zone: the chat's own
  // "Agendadas" tab opens that list.
  await ana.getByRole("link", { name: "Agendadas" }).click();
  await expect(ana.getByRole("link", { name: "Programadas (1)" })).toHaveAttribute("aria-current", "page");
  const row = ana.getByTestId("scheduled-row");
  await expect(row).toContainText("Lembrete: reunião às 9h");
  await expect(row).toContainText("Hoje às 23:45");

  // The service's clock moves past the moment; the message goes out and both hear of it live.
  const owner = await signIn(demo.owner);
  const listed = await api<{ data: Array<{ scheduled_at: string; status: string }> }>("GET", `/chats/messages/scheduled?enterprise_id=${enterprise.id}`, { token: owner.token });
  const pending = listed.data.find((entry) => entry.status === "pending");
  expect(pending).toBeDefined();
  const clock = await api<{ data: { now: string } }>("POST", "/test/clock", { body: { advance_seconds: 0 } });
  const wait = Math.ceil((Date.parse(pending!.scheduled_at) - Date.parse(clock.data.now)) / 1000) + 2;
  await api("POST", "/test/clock", { body: { advance_seconds: wait } });

  await expect(message(bruno, "Lembrete: reunião às 9h")).toBeVisible();
  await expect(ana.getByText("Nenhuma mensagem agendada.")).toBeVisible();
  await ana.getByRole("link", { name: "Enviado", exact: true }).click();
  await expect(ana.getByTestId("sent-row")).toContainText("Lembrete: reunião às 9h");
});

test("a kept voice clip and one sent at once reach the other person as the message's audio and a second clip", async ({ browser }) => {
  const enterprise = await demoEnterprise();
  const { ana, bruno } = await anaAndBrunoInGeral(browser, enterprise.uuid, { permissions: ["microphone"] });

  const counter = ana.getByTestId("recording-counter");
  await ana.getByRole("button", { name: "Gravar Áudio" }).click();
  await expect(counter).toHaveText("00:01");
  await ana.getByRole("button", { name: "Pausar e anexar áudio" }).click();
  await expect(ana.getByTestId("kept-clip")).toHaveCount(1);

  await ana.getByRole("button", { name: "Gravar Áudio" }).click();
  await expect(counter).toHaveText("00:01");
  const sent = ana.waitForResponse((response) => response.request().method() === "POST" && /\/chats\/\d+\/messages$/.test(response.url()));
  await ana.getByRole("button", { name: "Enviar áudio" }).click();
  // The service took both clips as what their bytes are: the first as the message's audio.
  const answer = (await (await sent).json()) as { data: { content: { audio?: { type?: string; duration?: number }; medias: Array<{ name?: string; type?: string }> } } };
  expect(answer.data.content.audio?.type).toMatch(/^audio\//);
  expect(answer.data.content.audio?.duration).toBeGreaterThanOrEqual(1);
  expect(answer.data.content.medias.map((media) => media.name)).toEqual([expect.stringMatching(/^audio-2\.(webm|ogg|mp4|wav)$/)]);
  await expect(ana.getByTestId("kept-clip")).toHaveCount(0);

  const last = bruno.getByTestId("message-list").getByTestId("message").last();
  await expect(last.getByTestId("audio-player")).toHaveCount(2);
});
