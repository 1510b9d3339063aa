// What the chat journeys find on a page: sidebar rows, messages, and sending one.
import type { Page } from "@playwright/test";

/** A chat's sidebar row, in whichever section it sits (favourites, unread, its kind). */
export const chatRow = (page: Page, name: string) =>
  page.getByTestId("chat-sidebar").getByTestId("chat-row").filter({ has: page.getByTestId("chat-row-name").getByText(name, { exact: true }) });

export const message = (page: Page, text: string | RegExp) => page.getByTestId("message-list").getByTestId("message").filter({ hasText: text });

/** Messages whose whole text is exactly this (a row also shows its time beside the text). */
export const messageSaying = (page: Page, text: string) =>
  page.getByTestId("message-list").getByTestId("message").filter({ has: page.getByTestId("chat-markup").getByText(text, { exact: true }) });

export async function send(page: Page, text: string) {
  const input = page.getByRole("textbox", { name: "Mensagem", exact: true });
  await input.fill(text);
  await input.press("Enter");
}
