import { expect, type Page } from "@playwright/test";
import { demoPassword } from "./service";

/** Signs in through the sign-in page and waits for the enterprise home. */
export async function signInAs(page: Page, email: string) {
  await page.goto("/login");
  await page.getByLabel("E-mail").fill(email);
  await page.getByLabel("Senha").fill(demoPassword);
  await page.getByRole("button", { name: "Entrar", exact: true }).click();
  await expect(page).toHaveURL(/\/c\/[0-9a-f-]{36}$/);
}
