import { expect, test, type Page, type Route } from "@playwright/test";
import { demo, demoEnterprise, demoPassword } from "./support/service";
import { applicationStarted } from "./support/signIn";

/**
 * The entry page paints the sign-in page itself, and its form works with a few kilobytes of
 * script; the application loads behind it and takes it over. These journeys hold the
 * application's code back to look at the page before that.
 */

/** Holds back the application's code until `release` is called. */
async function holdApplication(page: Page): Promise<() => void> {
  let release!: () => void;
  const released = new Promise<void>((resolve) => (release = resolve));
  await page.route(/\/assets\/main-[^/]+\.js$/, async (route: Route) => {
    await released;
    await route.continue();
  });
  return release;
}

const started = (page: Page) => page.evaluate(() => document.documentElement.dataset.appStarted === "true");

test("the sign-in page is painted and signs in before the application has loaded", async ({ page }) => {
  const enterprise = await demoEnterprise();
  const release = await holdApplication(page);
  await page.goto("/login");
  await expect(page.getByTestId("login-form")).toBeVisible();
  await expect(page).toHaveTitle("Entrar | Zibo");
  expect(await started(page)).toBe(false);

  // A wrong address and an empty password are refused by the page's own rules, as the
  // application would.
  await page.getByLabel("E-mail").fill("ninguém");
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page.getByRole("alert")).toHaveText(["Email inválido", "Informe sua senha"]);

  await page.getByLabel("E-mail").fill(demo.member);
  await page.getByLabel("Senha").fill(demoPassword);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page.getByRole("button", { name: "Entrando..." })).toBeDisabled();
  await expect.poll(() => page.evaluate(() => localStorage.getItem("token"))).toBeTruthy();
  expect(await started(page)).toBe(false);

  release();
  await expect(page).toHaveURL(`/c/${enterprise.uuid}`);
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");
});

test("what was typed before the application took over stays, with the focus and the message", async ({ page }) => {
  const release = await holdApplication(page);
  await page.goto("/login");
  await page.getByLabel("E-mail").fill(demo.member);
  await page.getByLabel("Senha").fill("senha-errada-1");
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page.getByRole("alert")).toHaveText("E-mail/senha incorretos!");
  await page.getByLabel("Senha").fill("senha-errada-12");
  await page.getByLabel("Senha").press("ArrowLeft");

  release();
  await applicationStarted(page);
  await expect(page.locator("#boot")).toHaveCount(0);
  await expect(page.getByLabel("E-mail")).toHaveValue(demo.member);
  await expect(page.getByLabel("Senha")).toHaveValue("senha-errada-12");
  await expect(page.getByLabel("Senha")).toBeFocused();
  expect(await page.getByLabel("Senha").evaluate((input: HTMLInputElement) => input.selectionStart)).toBe("senha-errada-12".length - 1);
  await expect(page.getByRole("alert")).toHaveText("E-mail/senha incorretos!");

  // The form is the application's now, and signs in.
  await page.getByLabel("Senha").fill(demoPassword);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page).toHaveURL(/\/c\/[0-9a-f-]{36}$/);
});

test("a stored session opens on the splash, never on the sign-in page", async ({ page }) => {
  await page.goto("/login");
  await applicationStarted(page);
  await page.getByLabel("E-mail").fill(demo.member);
  await page.getByLabel("Senha").fill(demoPassword);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page).toHaveURL(/\/c\/[0-9a-f-]{36}$/);

  const release = await holdApplication(page);
  await page.reload();
  await expect(page.getByTestId("splash")).toBeVisible();
  await expect(page.getByTestId("login-form")).toHaveCount(0);
  release();
  await expect(page.getByTestId("placeholder-page")).toHaveAttribute("data-page", "page_home");
});

test("an English visitor gets the English sign-in page from the first paint", async ({ page }) => {
  await page.addInitScript(() => localStorage.setItem("preferredLanguage", "en"));
  const release = await holdApplication(page);
  await page.goto("/login");
  await expect(page.getByRole("heading", { name: "Sign in" })).toBeVisible();
  await expect(page).toHaveTitle("Sign in | Zibo");
  await expect(page.locator("html")).toHaveAttribute("lang", "en");
  release();
  await applicationStarted(page);
  await expect(page.getByRole("heading", { name: "Sign in" })).toBeVisible();
});
