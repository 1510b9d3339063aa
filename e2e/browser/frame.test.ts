import { expect, test } from "@playwright/test";
import { applicationStarted } from "./support/signIn";

const ENTERPRISE = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";

test.describe("signed out", () => {
  test("opening / lands on the sign-in page", async ({ page }) => {
    await page.goto("/");
    await expect(page).toHaveURL(/\/login$/);
    await expect(page.getByTestId("login-form")).toBeVisible();
    await expect(page).toHaveTitle("Entrar | Zibo");
  });

  test("the bundle's entry file starts the application at / and so at sign-in", async ({ page }) => {
    await page.goto("/index.html");
    await expect(page).toHaveURL(/\/login$/);
  });

  test("a working page lands on sign-in with the page kept as redirect", async ({ page }) => {
    await page.goto(`/c/${ENTERPRISE}/notes`);
    await expect(page).toHaveURL(`/login?redirect=%2Fc%2F${ENTERPRISE}%2Fnotes`);
  });
});

test("an English user on an unknown path sees the Portuguese not-found heading", async ({ page }) => {
  await page.addInitScript(() => window.localStorage.setItem("preferredLanguage", "en"));
  await page.goto("/no/such/page");
  await expect(page.getByRole("heading", { level: 1 })).toHaveText("Página não encontrada");
  // The rest of the page is in English: only the heading's key is missing there.
  await expect(page.getByRole("link", { name: "Go back to home page" })).toHaveAttribute("href", "/");
});

test("going offline shows the overlay and coming back shows the toast", async ({ page, context }) => {
  await page.goto("/login");
  await applicationStarted(page);
  await expect(page.getByTestId("login-form")).toBeVisible();

  await context.setOffline(true);
  const overlay = page.getByTestId("offline-overlay");
  await expect(overlay).toBeVisible();
  await expect(overlay.getByRole("heading")).toHaveText("Conexão perdida");
  await expect(overlay.getByRole("button", { name: "Tentar novamente" })).toBeVisible();

  await context.setOffline(false);
  await expect(overlay).toBeHidden();
  await expect(page.getByText("Você está online novamente!")).toBeVisible();
  await expect(page.getByText("Sua conexão foi restaurada.")).toBeVisible();
});

test("a browser that says offline while the work service answers shows no overlay", async ({ page }) => {
  // As on a machine without outside network: the browser's flag is false from the start.
  await page.addInitScript(() => Object.defineProperty(Navigator.prototype, "onLine", { get: () => false }));
  await page.goto("/login");
  await applicationStarted(page);
  await expect(page.getByTestId("login-form")).toBeVisible();
  await page.evaluate(() => window.dispatchEvent(new Event("offline")));
  await page.waitForTimeout(500);
  await expect(page.getByTestId("offline-overlay")).toBeHidden();
});
