import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ENTERPRISE, renderPage, serviceAnswers, Where } from "../../enterprise/testHarness";
import { NotificationCentreProvider } from "../NotificationCentreProvider";
import { NotificationBell } from "./NotificationBell";

// The alert counter is the chat alerts' own; here it stays at zero.
vi.mock("../../core/holders/NotificationUserProvider", () => ({
  useNotificationUser: () => ({ notification: null, unreadCount: 0, resetUnreadCount: () => {}, decrementUnreadCount: () => {}, syncUnreadCount: () => {} }),
}));

const mention = {
  id: 41,
  notification_type: "chat_mention",
  context: { type: "chat_mention", name: "Bruno", local: { name: "#geral" }, route: `/c/${ENTERPRISE.uuid}/chat/3/messages` },
  verified: false,
  archived: false,
  created_at: "2026-12-15T10:00:00Z",
};

function page(items: unknown[]) {
  return { data: { data: items, current_page: 1, last_page: 1, total: items.length, unread: items.filter((n) => !(n as { verified: boolean }).verified).length } };
}

afterEach(() => vi.restoreAllMocks());

describe("the bell's popover", () => {
  it("opens a notification through the router, and the read mark sent after the popover closed still refreshes the bell", async () => {
    let verified = false;
    let finishVerify: () => void = () => {};
    const calls = serviceAnswers({
      "GET notifications": () => page([{ ...mention, verified }]),
      [`POST notifications/${mention.id}/verify`]: () =>
        new Promise((resolve) => {
          finishVerify = () => {
            verified = true;
            resolve({});
          };
        }),
    });
    renderPage(
      <NotificationCentreProvider>
        <NotificationBell variant="popover" />
        <Where />
      </NotificationCentreProvider>,
      // The frame stays mounted across the enterprise's pages, as the main frame does.
      { path: `/c/${ENTERPRISE.uuid}/home`, route: "/c/:enterprise/*" },
    );

    await waitFor(() => expect(screen.getByTestId("notification-dot")).toBeTruthy());
    await userEvent.click(screen.getByTestId("notification-bell"));
    const row = await screen.findByTestId("notification-row");
    await userEvent.click(within(row).getByRole("button", { name: /Bruno/ }));

    // The popover is gone and the route was followed before the read mark went out.
    expect(screen.queryByTestId("notification-row")).toBeNull();
    expect(screen.getByTestId("where").textContent).toBe(`/c/${ENTERPRISE.uuid}/chat/3/messages`);
    await waitFor(() => expect(calls.some((c) => c.path === `notifications/${mention.id}/verify`)).toBe(true), { timeout: 3000 });
    finishVerify();
    await waitFor(() => expect(calls.filter((c) => c.method === "GET" && c.path === "notifications").length).toBeGreaterThan(1));
    await waitFor(() => expect(screen.queryByTestId("notification-dot")).toBeNull());
  });
});
