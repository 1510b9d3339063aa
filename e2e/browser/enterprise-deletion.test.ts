import { expect, test, type Page } from "@playwright/test";
import { api, latestMail, newFounder, signIn } from "./support/service";
import { applicationStarted, signInAs } from "./support/signIn";

/** Counts the requests the page makes to the "where do I work" endpoints while a step runs. */
function countEntryRequests(page: Page): () => number {
  let count = 0;
  page.on("request", (request) => {
    if (/\/users\/last-enterprise|\/enterprise\/user\b/.test(request.url())) count++;
  });
  return () => count;
}

test("an owner deletes her only enterprise, lands on the list, restores it and is home again", async ({ page }) => {
  test.setTimeout(60_000);
  const founder = await newFounder("Dora Deleta", "deleta");
  const { enterprise } = founder;
  const entryRequests = countEntryRequests(page);

  await signInAs(page, founder.user.email);
  await page.goto(`/c/${enterprise.uuid}/profile/profile-enterprise/danger-zone`);
  await page.getByRole("button", { name: "Excluir empresa" }).click();
  await page.getByLabel("Nome da empresa").fill(enterprise.name);
  await page.getByRole("alertdialog").getByRole("button", { name: "Excluir empresa" }).click();

  // Whichever way the window learns the enterprise is gone, it ends on the list with the
  // deleted one to restore, not on a blank page bouncing between the entry and the wizard.
  const understood = page.getByRole("button", { name: "Entendi" });
  const list = page.getByTestId("manage-enterprises");
  await expect(understood.or(list)).toBeVisible();
  if (await understood.isVisible()) await understood.click();
  await expect(page).toHaveURL(/\/manage-enterprises(\?tab=excluidos)?$/);
  const deletedCard = list.getByRole("button", { name: new RegExp(enterprise.name) });
  await expect(deletedCard).toContainText("Excluída");
  await page.waitForTimeout(1_000);
  expect(entryRequests()).toBeLessThan(10);

  // Signing in again leads to the same list.
  await page.evaluate(() => window.localStorage.clear());
  await page.evaluate(() => window.sessionStorage.clear());
  await page.goto("/login");
  await applicationStarted(page);
  await page.getByLabel("E-mail").fill(founder.user.email);
  await page.getByLabel("Senha").fill("zibo-demo-123");
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page).toHaveURL(/\/manage-enterprises(\?tab=excluidos)?$/);

  await page.getByTestId("manage-enterprises").getByRole("button", { name: new RegExp(enterprise.name) }).click();
  await expect(page).toHaveURL(`/manage-enterprises/recover/${enterprise.uuid}`);
  await page.getByRole("button", { name: "Restaurar empresa" }).click();
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);
  await expect(page.getByTestId("sidebar")).toBeVisible();
});

test("a member of an enterprise that is deleted lands on the enterprise list, not in the wizard", async ({ page }) => {
  test.setTimeout(60_000);
  const founder = await newFounder("Olga Organiza", "organiza");
  const email = `membro-apagado-${Date.now()}@zibo.test`;
  const { invite } = await api<{ invite: { uuid: string; token?: string } }>("POST", "/enterprise/invite-user", {
    token: founder.token,
    body: { enterprise_id: founder.enterprise.id, email, role: "member" },
  });
  await expect.poll(() => latestMail(email, "enterprise_invitation")?.data.token).toBeTruthy();
  const token = latestMail(email, "enterprise_invitation")!.data.token!;
  await api("POST", "/user", { body: { name: "Mário Membro", email, password: "zibo-demo-123", token, lang: "pt-BR" } });
  const member = await signIn(email);
  await api("POST", `/users/accept-invite/${invite.uuid}`, { token: member.token });

  await signInAs(page, email);
  await api("DELETE", `/enterprise/${founder.enterprise.id}`, { token: founder.token });
  // The live notice says access ended (unless the window found out on its own first).
  const understood = page.getByRole("button", { name: "Entendi" });
  const list = page.getByTestId("manage-enterprises");
  await expect(understood.or(list)).toBeVisible();
  if (await understood.isVisible()) await understood.click();
  await expect(page).toHaveURL(/\/manage-enterprises$/);
  await expect(list).toBeVisible();
});
