import { expect, type Page } from "@playwright/test";
import { demoPassword } from "./service";

/**
 * Waits until the application has taken over the sign-in page the entry page painted. A form
 * filled step by step while that happens could lose a step to the take-over; people type slower
 * than the take-over, journeys do not.
 */
export async function applicationStarted(page: Page) {
  await page.waitForFunction(() => document.documentElement.dataset.appStarted === "true");
}

/** Signs in through the sign-in page and waits for the enterprise home. */
export async function signInAs(page: Page, email: string) {
  await page.goto("/login");
  await applicationStarted(page);
  await page.getByLabel("E-mail").fill(email);
  await page.getByLabel("Senha").fill(demoPassword);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page).toHaveURL(/\/c\/[0-9a-f-]{36}$/);
}
