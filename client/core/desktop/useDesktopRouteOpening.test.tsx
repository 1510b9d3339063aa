import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter, useLocation, useNavigate } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openRequestedRoute, useDesktopRouteOpening } from "./useDesktopRouteOpening";

type Listener = (event: { payload: unknown }) => void;

function installBridge(invoke: (cmd: string) => Promise<unknown> = async () => null) {
  const listeners = new Map<string, Listener>();
  const unlisten = vi.fn();
  const bridge = {
    invoke: vi.fn(invoke),
    listen: vi.fn(async (event: string, listener: Listener) => {
      listeners.set(event, listener);
      return unlisten;
    }),
  };
  window.__ZIBO_BRIDGE__ = bridge;
  return { bridge, listeners, unlisten };
}

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  delete window.__ZIBO_BRIDGE__;
  vi.restoreAllMocks();
});

describe("a route the shell hands over", () => {
  it.each([
    ["/invite/3f9a", true],
    ["/reset-password?token=abc#x", true],
    ["//evil.example/x", false],
    ["/\\evil.example", false],
    ["https://evil.example", false],
    ["/a\u0001b", false],
    ["", false],
  ])("%j opens: %s", async (route, opens) => {
    const { bridge } = installBridge();
    const navigate = vi.fn();
    expect(await openRequestedRoute(route, navigate)).toBe(opens);
    expect(navigate.mock.calls).toEqual(opens ? [[route]] : []);
    const commands = bridge.invoke.mock.calls.map(([cmd]) => cmd);
    expect(commands).toEqual(opens ? ["plugin:window|unminimize", "plugin:window|show", "plugin:window|set_focus"] : []);
  });

  it("still opens when the window cannot be brought forward, and never logs the route", async () => {
    installBridge(async () => {
      throw "no window";
    });
    const navigate = vi.fn();
    expect(await openRequestedRoute("/reset-password?token=secret", navigate)).toBe(true);
    expect(navigate).toHaveBeenCalledWith("/reset-password?token=secret");
    await openRequestedRoute("//evil.example/?token=secret", navigate);
    const logged = [...vi.mocked(console.warn).mock.calls, ...vi.mocked(console.error).mock.calls].flat().map(String).join(" ");
    expect(logged).not.toContain("secret");
  });
});

describe("useDesktopRouteOpening", () => {
  const wrapperAt =
    (path: string) =>
    ({ children }: { children: ReactNode }) => <MemoryRouter initialEntries={[path]}>{children}</MemoryRouter>;
  const wrapper = wrapperAt("/login");

  it("navigates to the routes the shell hands over, signed out too, and stops listening when unmounted", async () => {
    const { listeners, unlisten } = installBridge();
    const { result, unmount } = renderHook(
      () => {
        useDesktopRouteOpening();
        return useLocation();
      },
      { wrapper },
    );
    await waitFor(() => expect(listeners.has("open-app-route")).toBe(true));
    await act(async () => listeners.get("open-app-route")?.({ payload: "/email-verified?token=abc" }));
    await waitFor(() => expect(result.current.pathname + result.current.search).toBe("/email-verified?token=abc"));
    await act(async () => listeners.get("open-app-route")?.({ payload: "//evil.example" }));
    await act(async () => listeners.get("open-app-route")?.({ payload: { route: "/x" } }));
    expect(result.current.pathname).toBe("/email-verified");
    unmount();
    expect(unlisten).toHaveBeenCalled();
  });

  it("opens a link that came while the app starts once the entry page has redirected", async () => {
    const { listeners } = installBridge();
    const { result } = renderHook(
      () => {
        useDesktopRouteOpening();
        return { location: useLocation(), navigate: useNavigate() };
      },
      { wrapper: wrapperAt("/index.html") },
    );
    await waitFor(() => expect(listeners.has("open-app-route")).toBe(true));
    await act(async () => listeners.get("open-app-route")?.({ payload: "/forgot-password" }));
    expect(result.current.location.pathname).toBe("/index.html");
    act(() => result.current.navigate("/", { replace: true }));
    expect(result.current.location.pathname).toBe("/");
    act(() => result.current.navigate("/login", { replace: true }));
    await waitFor(() => expect(result.current.location.pathname).toBe("/forgot-password"));
  });

  it("removes a listener whose registration ends after the unmount", async () => {
    let finish: (remove: () => void) => void = () => {};
    const unlisten = vi.fn();
    window.__ZIBO_BRIDGE__ = {
      invoke: async () => null,
      listen: () => new Promise<() => void>((resolve) => (finish = resolve)),
    };
    const { unmount } = renderHook(() => useDesktopRouteOpening(), { wrapper });
    unmount();
    await act(async () => finish(unlisten));
    expect(unlisten).toHaveBeenCalled();
  });
});
