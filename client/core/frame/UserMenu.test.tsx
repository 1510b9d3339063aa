import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState, type ReactNode } from "react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, fakeAuth, renderPage, serviceAnswers, USER } from "../../enterprise/testHarness";
import NotificationPreferencesTab from "../../notifications/preferences/NotificationPreferencesTab";
import { AuthContext } from "../holders/AuthProvider";
import type { UserRecord } from "../records";
import { UserMenu } from "./UserMenu";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const PREFERENCES = `GET /notification-preferences`;
const TOGGLE = "POST /notification-preferences/toggle-in-app";
const STATUS = "POST /users/status";

/** The signed-in user as the session holder keeps it, so that a status change shows. */
function SignedIn({ user, children, seen }: { user: UserRecord; children: ReactNode; seen: { user?: UserRecord } }) {
  const [current, setCurrent] = useState(user);
  seen.user = current;
  const auth = { ...fakeAuth(current), updateUserContext: (fields: Partial<UserRecord>) => setCurrent((old) => ({ ...old, ...fields })) };
  return <AuthContext.Provider value={auth}>{children}</AuthContext.Provider>;
}

/** A request whose answer the test gives when it wants. */
function deferred() {
  let settle!: (value: unknown) => void;
  const answer = new Promise((resolve) => (settle = resolve));
  return { answer, fail: () => settle(answered(500, { message: "falhou" })), succeed: (value: unknown) => settle(value) };
}

function renderMenu(routes: Record<string, unknown>, { inApp = true, status = "online", withTab = false } = {}) {
  const calls = serviceAnswers({ [PREFERENCES]: { data: { in_app_notification: inApp, master_notifications_enabled: true } }, ...routes });
  const seen: { user?: UserRecord } = {};
  renderPage(
    <SignedIn user={{ ...USER, status }} seen={seen}>
      <UserMenu enterpriseUuid={ENTERPRISE.uuid} />
      {withTab && <NotificationPreferencesTab />}
    </SignedIn>,
    { path: "/", route: "/" },
  );
  const sent = (route: string) => calls.filter((call) => `${call.method} ${call.path}` === route);
  return { calls, seen, sent };
}

const checked = (testId: string) => screen.getByTestId(testId).getAttribute("aria-checked");
/** The profile tab's switch (the open menu hides the rest of the page from the accessibility tree). */
const tabSwitch = () => screen.getByRole("switch", { name: "In-app notifications", hidden: true });

async function openMenu() {
  await userEvent.click(screen.getByTestId("account-menu"));
  await waitFor(() => expect(checked("in-app-switch")).toBe("true"));
}

beforeEach(() => {
  vi.restoreAllMocks();
  Object.values(toast).forEach((spy) => spy.mockClear());
});

describe("the in-app notification switch of the account menu", () => {
  it("flips at once, takes the state the service answers, and the profile tab shows the same", async () => {
    const request = deferred();
    const { sent } = renderMenu({ [TOGGLE]: () => request.answer }, { withTab: true });
    await openMenu();
    await userEvent.click(screen.getByTestId("in-app-switch"));
    expect(checked("in-app-switch")).toBe("false");
    expect(tabSwitch()).not.toBeChecked();

    await act(async () => request.succeed({ in_app_notification: false }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Notifications updated"));
    expect(checked("in-app-switch")).toBe("false");
    expect(tabSwitch()).not.toBeChecked();
    expect(sent(TOGGLE)).toHaveLength(1);
  });

  it("comes back and says so when the service refuses", async () => {
    renderMenu({ [TOGGLE]: () => answered(500, { message: "falhou" }) });
    await openMenu();
    await userEvent.click(screen.getByTestId("in-app-switch"));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Error updating notifications"));
    expect(checked("in-app-switch")).toBe("true");
  });
});

describe("away mode", () => {
  it("shows at once, confirms, and turns in-app notifications off when they were on", async () => {
    const request = deferred();
    const { seen, sent } = renderMenu({ [STATUS]: () => request.answer, [TOGGLE]: { in_app_notification: false } });
    await openMenu();
    await userEvent.click(screen.getByTestId("away-mode-switch"));
    expect(seen.user?.status).toBe("absent");
    expect(checked("away-mode-switch")).toBe("true");
    expect(sent(STATUS)[0]?.body).toEqual({ status: "absent" });

    await act(async () => request.succeed({ message: "ok" }));
    await waitFor(() => expect(checked("in-app-switch")).toBe("false"));
    expect(toast.success).toHaveBeenCalledWith("Away mode activated");
    expect(toast.success).not.toHaveBeenCalledWith("Notifications updated");
    expect(sent(TOGGLE)).toHaveLength(1);
  });

  it.each([
    ["turns in-app notifications back on when they were off", false, 1],
    ["leaves in-app notifications on when they already are", true, 0],
  ])("coming back %s", async (_case, inApp, toggles) => {
    const { seen, sent } = renderMenu({ [STATUS]: { message: "ok" }, [TOGGLE]: { in_app_notification: true } }, { inApp, status: "absent" });
    await userEvent.click(screen.getByTestId("account-menu"));
    await waitFor(() => expect(checked("in-app-switch")).toBe(String(inApp)));
    await userEvent.click(screen.getByTestId("away-mode-switch"));
    expect(seen.user?.status).toBe("online");
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Away mode deactivated"));
    await waitFor(() => expect(checked("in-app-switch")).toBe("true"));
    expect(sent(STATUS)[0]?.body).toEqual({ status: "online" });
    expect(sent(TOGGLE)).toHaveLength(toggles);
  });

  it("is undone when the service refuses, and leaves in-app notifications alone", async () => {
    const { seen, sent } = renderMenu({ [STATUS]: () => answered(500, { message: "falhou" }) });
    await openMenu();
    await userEvent.click(screen.getByTestId("away-mode-switch"));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Error updating status"));
    expect(seen.user?.status).toBe("online");
    expect(checked("away-mode-switch")).toBe("false");
    expect(checked("in-app-switch")).toBe("true");
    expect(sent(TOGGLE)).toHaveLength(0);
  });
});
