import { expect, test, type Page } from "@playwright/test";
import { applicationStarted } from "./support/signIn";
import { api, apiBaseUrl, demo, demoEnterprise, demoPassword, latestMail, newDemoMember, signIn } from "./support/service";

const UUID_PATH = /\/c\/[0-9a-f-]{36}$/;

async function signInThroughPage(page: Page, email: string, password = demoPassword) {
  await applicationStarted(page);
  await page.getByLabel("E-mail").fill(email);
  await page.getByLabel("Senha").fill(password);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
}

test("the demo member signs in and lands on the enterprise home", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await page.goto("/login");
  await signInThroughPage(page, demo.member);
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");
  const stored = await page.evaluate(() => ({ token: localStorage.getItem("token"), user: JSON.parse(localStorage.getItem("user") ?? "null") }));
  expect(stored.token).toBeTruthy();
  expect(stored.user.email).toBe(demo.member);

  // The session survives a reload: the stored token and user are restored.
  await page.reload();
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");
});

test.describe("a refused sign-in", () => {
  for (const [language, message] of [
    ["pt-BR", "E-mail/senha incorretos!"],
    ["en", "Incorrect email/password!"],
  ] as const) {
    test(`shows the message in ${language} and stores nothing`, async ({ page }) => {
      await page.addInitScript((code) => localStorage.setItem("preferredLanguage", code), language);
      await page.goto("/login");
      await applicationStarted(page);
      await page.locator("input[name=email]").fill(demo.member);
      await page.locator("input[name=password]").fill("wrong-password-1");
      await page.locator("button[type=submit]").click();
      await expect(page.getByRole("alert")).toHaveText(message);
      expect(await page.evaluate(() => localStorage.getItem("token"))).toBeNull();
    });
  }

  test("says the service could not be reached when it cannot", async ({ page }) => {
    await page.route("**/api/auth", (route) => route.abort("connectionrefused"));
    await page.goto("/login");
    await signInThroughPage(page, demo.member);
    await expect(page.getByRole("alert")).toContainText("Não foi possível falar com o serviço");
  });
});

test("a signed-out visit to a working page returns there after signing in", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await page.goto(`/c/${enterprise.uuid}/notes`);
  await expect(page).toHaveURL(`/login?redirect=%2Fc%2F${enterprise.uuid}%2Fnotes`);
  await signInThroughPage(page, demo.member);
  await expect(page).toHaveURL(`/c/${enterprise.uuid}/notes`);
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_notes");
});

test("a redirect to another site is not followed", async ({ page }) => {
  await page.goto("/login?redirect=%2F%2Fexample.com%2Fx");
  await signInThroughPage(page, demo.member);
  await expect(page).toHaveURL(UUID_PATH);
});

test("signing out clears storage and returns to the sign-in page", async ({ page }) => {
  await page.goto("/login");
  await signInThroughPage(page, demo.member);
  await expect(page).toHaveURL(UUID_PATH);
  await page.getByTestId("account-menu").click();
  await page.getByRole("menuitem", { name: "Sair" }).click();
  await expect(page).toHaveURL("/login");
  const storage = await page.evaluate(() => ({ local: localStorage.length, session: sessionStorage.length, keys: Object.keys(localStorage) }));
  // Only the language detector writes its choice back after the clear.
  expect(storage.keys.filter((key) => key !== "preferredLanguage")).toEqual([]);
  expect(storage.session).toBe(0);
});

test("an unknown enterprise in the path falls back to the user's enterprise with a notice", async ({ page }) => {
  const enterprise = await demoEnterprise();
  await page.goto("/login");
  await signInThroughPage(page, demo.member);
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);

  const unknown = "0b9f8e7d-6c5b-4a39-8281-706f5e4d3c2b";
  // The missing enterprise is asked for once; once the window stands in the fallback, no
  // request names it any more.
  const askedForUnknown: string[] = [];
  const namingUnknownAfterFallback: string[] = [];
  page.on("request", (request) => {
    if (!request.url().startsWith(apiBaseUrl)) return;
    if (request.url().includes(`/enterprise/${unknown}/uuid`)) askedForUnknown.push(request.url());
    const namesUnknown = request.url().includes(unknown) || request.headers()["x-enterprise-id"] === unknown;
    if (namesUnknown && !page.url().includes(unknown)) namingUnknownAfterFallback.push(request.url());
  });
  await page.goto(`/c/${unknown}/notes`);
  await expect(page).toHaveURL(`/c/${enterprise.uuid}/notes`);
  const notice = page.getByTestId("unavailable-page-notice");
  await expect(notice).toContainText("Esta página não está disponível");
  await expect(notice).toContainText("Você não tem acesso a este link ou ele não funciona.");
  await notice.getByRole("button", { name: "Voltar" }).click();
  await expect(notice).toBeHidden();
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_notes");
  await page.waitForTimeout(500);
  expect(askedForUnknown).toHaveLength(1);
  expect(namingUnknownAfterFallback).toEqual([]);
});

test("a link to a missing enterprise, with nowhere to fall back, says so before the wizard, also while onboarding is pending", async ({ page }) => {
  const email = `sem-empresa-${Date.now()}@zibo.test`;
  await api("POST", "/user", { body: { name: "Sem Empresa", email, password: demoPassword, lang: "pt-BR" } });
  const person = await signIn(email);
  await expect.poll(() => latestMail(email, "email_verification")?.data.code).toMatch(/^\d{6}$/);
  await api("POST", "/email/verify-code", { token: person.token, body: { code: latestMail(email, "email_verification")!.data.code } });

  await page.goto("/login");
  await signInThroughPage(page, email);
  await expect(page).toHaveURL(/\/onboarding/);
  await page.goto("/c/0b9f8e7d-6c5b-4a39-8281-706f5e4d3c2b/notes");
  await expect(page.getByText("Este link de empresa não está disponível para você.")).toBeVisible();
  await expect(page).toHaveURL(/\/onboarding/);
});

test("sign-up, then the code from the e-mail verifies the address", async ({ page }) => {
  const email = `nova-${Date.now()}@zibo.test`;
  await page.goto("/sign-up");
  await page.getByLabel("Nome completo").fill("Nova Pessoa");
  await page.getByLabel("E-mail").fill(email);
  await page.getByLabel("Senha", { exact: true }).fill("senha1234");
  await page.getByLabel("Confirmar senha").fill("senha1234");
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Criar conta" }).click();

  await expect(page).toHaveURL("/verify-email");
  expect(await page.evaluate(() => localStorage.getItem("zibo_show_welcome_onboarding"))).toBe("1");
  await expect.poll(() => latestMail(email, "email_verification")?.data.code).toMatch(/^\d{6}$/);
  const code = latestMail(email, "email_verification")!.data.code!;
  // Letters among the digits are ignored; the sixth digit submits.
  await page.getByLabel("Código de verificação").fill(`${code.slice(0, 2)}x${code.slice(2)}`);
  await expect(page.getByText("E-mail verificado com sucesso!")).toBeVisible();
  // A new account has no enterprise yet.
  await expect(page).toHaveURL("/onboarding");
  const user = await page.evaluate(() => JSON.parse(localStorage.getItem("user") ?? "null"));
  expect(user.email_verified_at).toBeTruthy();
});

test("sign-up with an address in use marks the e-mail field", async ({ page }) => {
  await page.goto("/sign-up");
  await page.getByLabel("Nome completo").fill("Outra Pessoa");
  await page.getByLabel("E-mail").fill(demo.manager);
  await page.getByLabel("Senha", { exact: true }).fill("senha1234");
  await page.getByLabel("Confirmar senha").fill("senha1234");
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Criar conta" }).click();
  await expect(page.locator("#email-error")).toHaveText("Este e-mail já está em uso.");
  await expect(page).toHaveURL("/sign-up");
});

// A member of its own: the removal is for good, and later journeys sign the demo member in.
test("a member removed by the owner sees the undismissable dialog and is redirected", async ({ page }) => {
  const enterprise = await demoEnterprise();
  const member = await newDemoMember("Pessoa Removida", "removida");
  // The removal notice travels on the member's enterprise-user channel: wait until it is authorised.
  const channelAuthorised = page.waitForResponse(
    (response) =>
      response.url().endsWith("/broadcasting/auth") &&
      (response.request().postData() ?? "").includes(`private-enterprise.${enterprise.id}.user.${member.user.id}`) &&
      response.ok(),
  );
  await page.goto("/login");
  await signInThroughPage(page, member.user.email);
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);
  await channelAuthorised;

  const owner = await signIn(demo.owner);
  await api("DELETE", `/enterprise/members-enterprise/${member.user.id}?enterprise_id=${enterprise.id}`, { token: owner.token });

  const dialog = page.getByTestId("access-removed-dialog");
  await expect(dialog).toBeVisible();
  await expect(dialog).toContainText("Acesso removido");
  await expect(dialog).toContainText("Você não faz mais parte desta empresa.");
  await page.keyboard.press("Escape");
  await expect(dialog).toBeVisible();
  await dialog.getByRole("button", { name: "Entendi" }).click();
  await expect(page).toHaveURL(/\/onboarding$/);
  expect(await page.evaluate(() => sessionStorage.getItem("selectedEnterprise"))).toBeNull();
});
