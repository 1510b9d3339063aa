import { expect, test, type Page } from "@playwright/test";
import { api, apiBaseUrl, demo, demoEnterprise, newDemoMember, signIn, type SignedIn } from "./support/service";
import { signInAs } from "./support/signIn";

/** A request of one person inside the enterprise, multipart when the fields are a form. */
async function call(session: SignedIn, enterpriseUuid: string, method: string, path: string, body: FormData | object) {
  const form = body instanceof FormData;
  const response = await fetch(`${apiBaseUrl}${path}`, {
    method,
    headers: { Authorization: `Bearer ${session.token}`, "X-Enterprise-Id": enterpriseUuid, ...(form ? {} : { "Content-Type": "application/json" }) },
    body: form ? body : JSON.stringify(body),
  });
  expect(response.ok, `${method} ${path} answered ${response.status}`).toBe(true);
  return (await response.json()) as { data?: { id?: number } };
}

const formOf = (fields: Record<string, string | string[]>) => {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) for (const one of [value].flat()) form.append(name, one);
  return form;
};

/** Texts that have an English version now: none of them may show on an English page. */
const PORTUGUESE = [
  "Adicionar canal",
  "Adicionar pessoa",
  "Hoje",
  "Ontem",
  "(editado)",
  "Nenhum item",
  "Você ainda não tem conversas diretas.",
  "Você ainda não participa de nenhum ambiente.",
  "Você ainda não tem conexões externas.",
  "Rascunhos e enviados",
  "Rascunhos",
  "Programadas",
  "Enviado",
  "Nenhum rascunho salvo.",
  "Nenhuma mensagem enviada.",
  "Diretórios",
];

async function showsNoPortuguese(page: Page) {
  for (const text of PORTUGUESE) await expect(page.getByText(text, { exact: true }), text).toHaveCount(0);
  await expect(page.getByText(/\b\d+ membros?\b/)).toHaveCount(0);
  await expect(page.getByText(/^(Rascunhos|Programadas) \(\d+\)$/)).toHaveCount(0);
  await expect(page.getByText(/reagiu|reagiram|Escreva uma mensagem/)).toHaveCount(0);
}

test("a member whose language is English sees the chat, its directories and the drafts and scheduled pages in English", async ({ page }) => {
  const enterprise = await demoEnterprise();
  const owner = await signIn(demo.owner);
  const lia = await newDemoMember("Lia Idioma", "idioma");
  await api("POST", "/user-language", { token: lia.token, body: { language: "en" } });

  // A channel of her own with a message edited and reacted to, and one of hers scheduled for later.
  const name = `idioma-${Date.now() % 100000}`;
  const channel = (await call(owner, enterprise.uuid, "POST", "/chats/channels", formOf({ name, visibility: "private", color: "#7c3aed", "members[]": [String(lia.user.id)] }))).data?.id;
  expect(channel).toBeDefined();
  const said = (await call(owner, enterprise.uuid, "POST", `/chats/${channel}/messages`, formOf({ "content[text]": "Bem-vinda ao canal" }))).data?.id;
  await call(owner, enterprise.uuid, "PUT", `/chats/messages/${said}`, { content: { text: "Bem-vinda ao canal, Lia" } });
  await call(lia, enterprise.uuid, "POST", `/chats/messages/${said}/reactions`, { emoji: "👍" });
  const later = new Date(Date.now() + 2 * 3600_000).toISOString();
  await call(lia, enterprise.uuid, "POST", `/chats/${channel}/messages/scheduled`, formOf({ "content[text]": "Lembrete para depois", scheduled_at: later }));

  // She signs in on the Portuguese sign-in page; her own language takes over once she is in.
  await signInAs(page, lia.user.email);
  await expect.poll(() => page.evaluate(() => localStorage.getItem("preferredLanguage"))).toBe("en");

  await page.goto(`/c/${enterprise.uuid}/chat`);
  await expect(page.getByTestId("chat-home")).toContainText("Your conversations");
  const sidebar = page.getByTestId("chat-sidebar");
  await expect(sidebar.getByRole("button", { name: "Add channel" })).toBeVisible();
  await expect(sidebar.getByRole("link", { name: "Drafts and sent" })).toBeVisible();
  await showsNoPortuguese(page);

  // The channel: header count, day separator, the edited mark, the reaction's tooltip, the composer.
  await page.goto(`/c/${enterprise.uuid}/chat/${channel}/messages`);
  await expect(page.getByTestId("conversation-header")).toContainText("2 members");
  await expect(page.getByTestId("day-separator").first()).toHaveText("Today");
  const message = page.getByTestId("message").filter({ hasText: "Bem-vinda ao canal, Lia" });
  await expect(message).toContainText("(edited)");
  await expect(message.getByTestId("reaction-chip")).toHaveAttribute("title", "You reacted with 👍");
  const input = page.getByRole("textbox", { name: "Message", exact: true });
  await expect(input).toHaveAttribute("aria-placeholder", "Write a message");
  await showsNoPortuguese(page);

  // A draft left in the composer shows among the drafts.
  await input.click();
  await input.pressSequentially("Rascunho em inglês");
  const drafts = () => page.evaluate(() => Object.keys(localStorage).filter((key) => key.startsWith("chat-draft-")).map((key) => localStorage.getItem(key)));
  await expect.poll(drafts).toEqual(["Rascunho em inglês"]);

  // The directories: member counts and the empty pages of what she has none of.
  for (const [variant, empty] of [
    ["people", "You have no direct conversations yet."],
    ["environments", "You are not in any environment yet."],
    ["channels", null],
    ["connections", "You have no external connections yet."],
  ] as const) {
    await page.goto(`/c/${enterprise.uuid}/chat/directories/${variant}`);
    await expect(page.getByTestId("chat-directory")).toHaveAttribute("data-variant", variant);
    await expect(page.getByRole("heading", { name: "Directories" })).toBeVisible();
    if (empty) {
      await expect(page.getByTestId("directory-empty")).toContainText("Nothing here");
      await expect(page.getByTestId("directory-empty")).toContainText(empty);
    } else {
      await expect(page.getByTestId("directory-row").filter({ hasText: name })).toContainText("2 members");
    }
    await showsNoPortuguese(page);
  }

  // Drafts, scheduled and sent.
  await page.goto(`/c/${enterprise.uuid}/chat/scheduled`);
  await expect(page.getByRole("heading", { name: "Drafts and sent" })).toBeVisible();
  await expect(page.getByRole("link", { name: "Drafts (1)" })).toBeVisible();
  await expect(page.getByTestId("draft-row")).toContainText("Rascunho em inglês");
  await page.getByRole("link", { name: "Scheduled (1)" }).click();
  await expect(page.getByTestId("scheduled-row")).toContainText(/(Today|Tomorrow) at \d\d:\d\d/);
  await showsNoPortuguese(page);
  await page.getByRole("link", { name: "Sent", exact: true }).click();
  await expect(page.getByText("No sent messages.")).toBeVisible();
  await showsNoPortuguese(page);
});
