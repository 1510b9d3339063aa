import { expect, test, type Page } from "@playwright/test";
import { api, apiBaseUrl, demo, demoEnterprise, signIn, type SignedIn } from "./support/service";
import { signInAs } from "./support/signIn";


/** The ids of the `notification.received` events that reached the page's realtime socket. */
function recordPushes(page: Page): number[] {
  const ids: number[] = [];
  page.on("websocket", (socket) =>
    socket.on("framereceived", ({ payload }) => {
      const frame = JSON.parse(String(payload)) as { event?: string; data?: string };
      if (frame.event !== "notification.received" || typeof frame.data !== "string") return;
      ids.push((JSON.parse(frame.data) as { data: { id: number } }).data.id);
    }),
  );
  return ids;
}

const hhmm = (date: Date) => date.toISOString().slice(11, 16);
/** A time on Tokyo's clock (UTC+9 all year), some minutes from now. */
const tokyo = (offsetMinutes: number) => hhmm(new Date(Date.now() + (9 * 60 + offsetMinutes) * 60_000));

/** Ana's message in a chat, mentioning people, sent with her page's own session. */
async function mention(page: Page, chatId: number, text: string, userIds: number[]) {
  const token = await page.evaluate(() => localStorage.getItem("token"));
  const form = new FormData();
  form.append("content[text]", text);
  for (const id of userIds) form.append("content[mentions][]", String(id));
  const response = await fetch(`${apiBaseUrl}/chats/${chatId}/messages`, { method: "POST", headers: { Authorization: `Bearer ${token}` }, body: form });
  expect(response.status).toBe(201);
}

async function chatId(session: SignedIn, enterpriseUuid: string, name: string): Promise<number> {
  const response = await fetch(`${apiBaseUrl}/chats/directories`, {
    headers: { Authorization: `Bearer ${session.token}`, "X-Enterprise-Id": enterpriseUuid },
  });
  const { data } = (await response.json()) as { data: Record<string, Array<{ id: number; name: string }>> };
  const chat = Object.values(data).flat().find((c) => c.name === name);
  if (!chat) throw new Error(`no chat named ${name}`);
  return chat.id;
}

test("a mention reaches the person's bell live and is read from there; in a quiet period the next one is listed but not pushed", async ({ browser }) => {
  test.setTimeout(90_000);
  const enterprise = await demoEnterprise();
  const session = await signIn(demo.manager);
  const geral = await chatId(session, enterprise.uuid, "geral");
  const ana = await (await browser.newContext()).newPage();
  const bruno = await (await browser.newContext()).newPage();
  const pushed = recordPushes(bruno);
  await signInAs(ana, demo.owner);
  await signInAs(bruno, demo.manager);

  // Bruno starts with nothing unread.
  const bell = bruno.getByTestId("notification-bell");
  await bell.click();
  const popover = bruno.getByRole("dialog", { name: "Notificações" });
  await expect(popover.getByTestId("notification-row").first()).toBeVisible();
  await popover.getByRole("button", { name: "Marcar todas como lidas" }).click();
  await expect(bruno.getByTestId("notification-dot")).toHaveCount(0);
  await bruno.keyboard.press("Escape");

  // Ana mentions Bruno in #geral: his bell shows the dot, and the mention heads the list.
  await ana.goto(`/c/${enterprise.uuid}/chat/${geral}/messages`);
  await mention(ana, geral, "@Bruno Gerente revisa o plano?", [session.user.id]);
  await expect(ana.getByText("revisa o plano?").first()).toBeVisible();
  await expect(bruno.getByTestId("notification-dot")).toBeVisible();
  await expect.poll(() => pushed.length).toBe(1);
  await bell.click();
  const newest = popover.getByTestId("notification-row").first();
  await expect(newest).toContainText("Você foi mencionado");
  await expect(newest).toContainText("Ana Dona mencionou você em #geral");
  await expect(newest).toHaveAttribute("data-unread", "true");

  // Opening it follows its in-app route to the conversation and marks it read.
  await newest.getByRole("button", { name: /Você foi mencionado/ }).click();
  await expect(popover).toBeHidden();
  await expect(bruno).toHaveURL(`/c/${enterprise.uuid}/chat/${geral}/messages`);
  await expect(bruno.getByTestId("notification-dot")).toHaveCount(0);
  const inbox = () =>
    api<{ data: { data: Array<{ id: number; verified: boolean }> } }>("GET", `/notifications?status=inbox&enterprise_uuid=${enterprise.uuid}`, {
      token: session.token,
    });
  await expect.poll(async () => (await inbox()).data.data[0]).toEqual(expect.objectContaining({ id: pushed[0], verified: true }));

  // Bruno sets a quiet period around now, on a Tokyo clock.
  await bruno.goto(`/c/${enterprise.uuid}/profile/profile-user?tab=notifications`);
  const preferences = bruno.getByTestId("notification-preferences");
  await preferences.getByRole("switch", { name: "Ativar o modo Não perturbe" }).check();
  await preferences.getByLabel("Fuso horário").selectOption("Asia/Tokyo");
  await preferences.getByLabel("Início", { exact: true }).fill(tokyo(-60));
  await preferences.getByLabel("Fim", { exact: true }).fill(tokyo(60));
  await expect(bruno.getByTestId("dnd-rule")).toContainText("sem incluí-lo");
  const saved = () =>
    api<{ data: Record<string, unknown> }>("GET", `/notification-preferences?enterprise_uuid=${enterprise.uuid}`, { token: session.token });
  await expect
    .poll(async () => (await saved()).data)
    .toEqual(expect.objectContaining({ dnd_enabled: true, time_zone: "Asia/Tokyo", dnd_start: tokyo(-60), dnd_end: tokyo(60) }));

  // The next mention is listed but not pushed: the push after it, once the quiet period is
  // switched off, is the only other one the page receives.
  await mention(ana, geral, "@Bruno Gerente e o orçamento?", [session.user.id]);
  await expect.poll(async () => (await inbox()).data.data[0]?.id).toBeGreaterThan(pushed[0]!);
  const muted = (await inbox()).data.data[0]!.id;
  await preferences.getByRole("switch", { name: "Ativar o modo Não perturbe" }).uncheck();
  await expect.poll(async () => (await saved()).data.dnd_enabled).toBe(false);
  await mention(ana, geral, "@Bruno Gerente obrigado!", [session.user.id]);
  await expect.poll(() => pushed.length).toBe(2);
  expect(pushed[1]).toBeGreaterThan(muted);

  // The notifications page lists the muted one too: three mentions in #geral.
  await bruno.goto(`/c/${enterprise.uuid}/notification`);
  await expect(bruno.getByTestId("notification-row").filter({ hasText: "mencionou você em #geral" })).toHaveCount(3);
});
