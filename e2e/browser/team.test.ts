import { expect, test, type Page } from "@playwright/test";
import { latestMail } from "./support/service";

const PASSWORD = "senha1234";

async function signUp(page: Page, name: string, email: string) {
  await page.getByLabel("Nome completo").fill(name);
  await page.getByLabel("E-mail").fill(email);
  await page.getByLabel("Senha", { exact: true }).fill(PASSWORD);
  await page.getByLabel("Confirmar senha").fill(PASSWORD);
  await page.getByRole("checkbox").check();
  await page.getByRole("button", { name: "Criar conta" }).click();
}

const continueButton = (page: Page) => page.getByRole("button", { name: "Continuar" });

test("a team forms itself: sign-up, the wizard, an invitation, and the new member seen live", async ({ browser }) => {
  test.setTimeout(90_000);
  const stamp = Date.now();
  const ownerEmail = `fundadora-${stamp}@zibo.test`;
  const inviteeEmail = `colega-${stamp}@zibo.test`;

  // The founder signs up and confirms the address with the e-mailed code.
  const ownerContext = await browser.newContext();
  const owner = await ownerContext.newPage();
  await owner.goto("/sign-up");
  await signUp(owner, "Fernanda Fundadora", ownerEmail);
  await expect(owner).toHaveURL("/verify-email");
  await expect.poll(() => latestMail(ownerEmail, "email_verification")?.data.code).toMatch(/^\d{6}$/);
  await owner.getByLabel("Código de verificação").fill(latestMail(ownerEmail, "email_verification")!.data.code!);

  // The wizard: welcome, usage type, enterprise, invitation, first environment, tips.
  await expect(owner).toHaveURL("/onboarding/welcome");
  await owner.getByRole("button", { name: "Começar agora" }).click();
  await expect(owner).toHaveURL("/onboarding/usage-type");
  await owner.getByRole("radio", { name: "Empresarial" }).click();
  await continueButton(owner).click();
  await expect(owner).toHaveURL("/onboarding/enterprise");
  await expect(continueButton(owner)).toBeDisabled();
  await owner.getByLabel("Nome da empresa").fill("Oficina Aurora");
  await continueButton(owner).click();
  await expect(owner).toHaveURL("/onboarding/invite");
  await owner.getByLabel("E-mail").fill(inviteeEmail);
  await owner.getByLabel("E-mail").press("Enter");
  await owner.getByLabel("E-mail").fill(inviteeEmail.toUpperCase());
  await owner.getByLabel("E-mail").press("Enter");
  await expect(owner.getByRole("alert")).toHaveText("E-mail já adicionado");
  await expect(owner.getByRole("list", { name: "Convites" }).getByRole("listitem")).toHaveCount(1);
  await continueButton(owner).click();
  await expect(owner).toHaveURL("/onboarding/environment");
  for (const [index, stage] of ["Pendente", "Em progresso", "Concluído"].entries())
    await expect(owner.getByRole("textbox", { name: `Etapa ${index + 1}` })).toHaveValue(stage);
  await continueButton(owner).click();
  await expect(owner.getByRole("alert")).toHaveText("Digite o nome do seu ambiente de trabalho para continuar.");
  await expect(owner.getByLabel("Nome do ambiente")).toBeFocused();
  await owner.getByLabel("Nome do ambiente").fill("Projetos");
  await continueButton(owner).click();
  await expect(owner).toHaveURL("/onboarding/tips");
  await owner.getByRole("button", { name: "Ir para o Zibo" }).click();

  // The completion dialog, then the enterprise's home.
  const dialog = owner.getByTestId("onboarding-complete-dialog");
  await expect(dialog).toBeVisible();
  await owner.keyboard.press("Escape");
  await expect(dialog).toBeVisible();
  await dialog.getByRole("button", { name: "Começar a usar" }).click();
  await expect(dialog).toBeHidden();
  await expect(owner).toHaveURL(/\/c\/[0-9a-f-]{36}$/);
  await expect(owner.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");
  const enterpriseUuid = new URL(owner.url()).pathname.split("/")[2]!;

  // The founder keeps the members page open.
  await owner.goto(`/c/${enterpriseUuid}/profile/profile-enterprise/members`);
  await expect(owner.getByTestId("member-row")).toHaveCount(1);
  await expect(owner.getByTestId("role-counts")).toHaveText("1 Proprietário · 0 Gerente · 0 Membro");

  // The colleague opens the e-mailed link, signs up, and confirms the invitation.
  await expect.poll(() => latestMail(inviteeEmail, "enterprise_invitation")?.data.link).toBeTruthy();
  const link = latestMail(inviteeEmail, "enterprise_invitation")!.data.link!;
  const inviteeContext = await browser.newContext();
  const invitee = await inviteeContext.newPage();
  await invitee.goto(new URL(link).pathname);
  await expect(invitee).toHaveURL(/\/sign-up\?invite=/);
  await signUp(invitee, "Caio Colega", inviteeEmail);
  const invitation = invitee.getByTestId("invitation");
  await expect(invitation).toContainText("Oficina Aurora");
  await expect(invitation).toContainText("Fernanda Fundadora convidou você para entrar em Oficina Aurora.");
  await invitation.getByRole("button", { name: "Aceitar convite" }).click();
  await expect(invitee).toHaveURL(`/c/${enterpriseUuid}`);
  await expect(invitee.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");

  // The founder sees the new member arrive without reloading.
  await expect(owner.locator(`[data-testid=member-row][data-email="${inviteeEmail}"]`)).toBeVisible();
  await expect(owner.getByTestId("role-counts")).toHaveText("1 Proprietário · 0 Gerente · 1 Membro");

  await ownerContext.close();
  await inviteeContext.close();
});

test("an invitation opened by another account is not accepted, and says for whom it is", async ({ browser, page }) => {
  const stamp = Date.now();
  const context = await browser.newContext();
  const founder = await context.newPage();
  const founderEmail = `dona-${stamp}@zibo.test`;
  await founder.goto("/sign-up");
  await signUp(founder, "Dora Dona", founderEmail);
  await expect(founder).toHaveURL("/verify-email");
  await expect.poll(() => latestMail(founderEmail, "email_verification")?.data.code).toMatch(/^\d{6}$/);
  await founder.getByLabel("Código de verificação").fill(latestMail(founderEmail, "email_verification")!.data.code!);
  await founder.getByRole("button", { name: "Começar agora" }).click();
  await founder.getByRole("radio", { name: "Uso individual" }).click();
  await continueButton(founder).click();
  await founder.getByLabel("Nome do espaço de trabalho").fill("Ateliê Dora");
  await continueButton(founder).click();
  const invited = `convidada-${stamp}@zibo.test`;
  await founder.getByLabel("E-mail").fill(invited);
  await founder.getByLabel("E-mail").press("Enter");
  await continueButton(founder).click();
  await expect(founder).toHaveURL("/onboarding/environment");
  await context.close();

  // Someone else, signed in, follows the link: the page names the right address and offers no accept.
  await expect.poll(() => latestMail(invited, "enterprise_invitation")?.data.link).toBeTruthy();
  const other = `outra-${stamp}@zibo.test`;
  await page.goto("/sign-up");
  await signUp(page, "Olga Outra", other);
  await expect(page).toHaveURL("/verify-email");
  await page.goto(new URL(latestMail(invited, "enterprise_invitation")!.data.link!).pathname);
  await expect(page.getByTestId("invitation")).toContainText(`Este convite foi enviado para ${invited}.`);
  await expect(page.getByRole("button", { name: "Aceitar convite" })).toHaveCount(0);
});
