import { expect, test } from "@playwright/test";
import { api, newFounder } from "./support/service";
import { chatRow, messageSaying, send } from "./support/chatPage";
import { signInAs } from "./support/signIn";

test("a member one enterprise shares with a connected one is found there under Zibo Connect, and the two talk both ways", async ({ browser }) => {
  test.setTimeout(60_000);
  const alfa = await newFounder("Alice Alfa", "alfa");
  const beta = await newFounder("Beatriz Beta", "beta");

  // The two enterprises connect, and Alfa shares Alice with Beta.
  const { data: invite } = await api<{ data: { uuid: string } }>("POST", "/enterprise-connections/invite", {
    token: alfa.token,
    body: { email: beta.user.email, enterprise_id: alfa.enterprise.id },
  });
  const { data: connection } = await api<{ data: { connection_uuid: string } }>("POST", `/enterprise-connections/invites/${invite.uuid}/accept`, {
    token: beta.token,
    body: { enterprise_id: beta.enterprise.id },
  });
  await api("POST", `/enterprise-connections/${connection.connection_uuid}/share-users`, {
    token: alfa.token,
    body: { user_ids: [alfa.user.id], enterprise_id: alfa.enterprise.id },
  });

  const alice = await (await browser.newContext()).newPage();
  const beatriz = await (await browser.newContext()).newPage();
  await signInAs(alice, alfa.user.email);
  await alice.goto(`/c/${alfa.enterprise.uuid}/chat`);

  // Beatriz finds Alice among Beta's partners in the people directory and writes to her.
  await signInAs(beatriz, beta.user.email);
  await beatriz.goto(`/c/${beta.enterprise.uuid}/chat/directories/people`);
  const partners = beatriz.getByTestId("directory-partners");
  await expect(partners.getByRole("heading", { name: "Zibo Connect" })).toBeVisible();
  const person = partners.getByTestId("person-row").filter({ hasText: "Alice Alfa" });
  await expect(person).toContainText(alfa.enterprise.name);
  await person.getByRole("button", { name: "Mensagem" }).click();
  await expect(beatriz).toHaveURL(new RegExp(`/c/${beta.enterprise.uuid}/chat/\\d+/messages$`));
  await expect(beatriz.getByTestId("conversation-name")).toHaveText("Alice Alfa");
  await expect(chatRow(beatriz, "Alice Alfa")).toContainText(alfa.enterprise.name);
  await send(beatriz, "Olá, Alice! Tudo certo para amanhã?");
  await expect(messageSaying(beatriz, "Olá, Alice! Tudo certo para amanhã?")).toBeVisible();

  // The chat reaches Alice's sidebar live, with Beta as the partner; she reads and answers.
  const fromBeatriz = chatRow(alice, "Beatriz Beta");
  await expect(fromBeatriz).toContainText(beta.enterprise.name);
  await fromBeatriz.getByRole("link").click();
  await expect(alice).toHaveURL(new RegExp(`/c/${alfa.enterprise.uuid}/chat/\\d+/messages$`));
  await expect(messageSaying(alice, "Olá, Alice! Tudo certo para amanhã?")).toBeVisible();
  await send(alice, "Oi, Beatriz! Tudo certo.");
  await expect(messageSaying(beatriz, "Oi, Beatriz! Tudo certo.")).toBeVisible();
  await send(beatriz, "Combinado!");
  await expect(messageSaying(alice, "Combinado!")).toBeVisible();

  await alice.context().close();
  await beatriz.context().close();
});
