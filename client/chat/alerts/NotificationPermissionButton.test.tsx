import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { NotificationPermissionButton } from "./NotificationPermissionButton";

const toast = vi.hoisted(() => ({ error: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

function installNotification(permission: NotificationPermission, answer: NotificationPermission = permission) {
  const fake = { permission, requestPermission: vi.fn(async () => answer) };
  vi.stubGlobal("Notification", fake);
  return fake;
}

afterEach(() => {
  vi.unstubAllGlobals();
  toast.error.mockReset();
});

describe("the browser's notification permission button", () => {
  it.each<[string, NotificationPermission | null]>([
    ["granted", "granted"],
    ["no notification interface", null],
  ])("is absent when there is nothing to ask: %s", (_case, permission) => {
    if (permission) installNotification(permission);
    else vi.stubGlobal("Notification", undefined);
    render(<NotificationPermissionButton />);
    expect(screen.queryByTestId("notification-permission-button")).toBeNull();
  });

  it("asks, and tells how to unblock a refusal", async () => {
    const fake = installNotification("default", "denied");
    render(<NotificationPermissionButton />);
    fireEvent.click(screen.getByTestId("notification-permission-button"));
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith(expect.stringContaining("Notificações bloqueadas!")));
    expect(fake.requestPermission).toHaveBeenCalledTimes(1);
  });

  it("goes away once granted, also when granted in the browser's settings meanwhile", async () => {
    const fake = installNotification("denied");
    render(<NotificationPermissionButton />);
    expect(screen.getByTestId("notification-permission-button")).toBeInTheDocument();
    fake.permission = "granted";
    fireEvent.focus(window);
    await waitFor(() => expect(screen.queryByTestId("notification-permission-button")).toBeNull());
  });
});
