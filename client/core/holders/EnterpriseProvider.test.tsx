import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryRouter } from "react-router";
import { workService } from "../api/workService";
import { FakeRealtimeClient } from "../realtime/fakeRealtimeClient";
import { RealtimeContext } from "../realtime/hooks";
import { AuthProvider } from "./AuthProvider";
import { EnterpriseProvider, useEnterpriseContext, type ActiveEnterprise } from "./EnterpriseProvider";

const ENTERPRISE = { id: 5, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e", name: "Demo", user_id: 9 };
const OTHER = { id: 6, uuid: "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11", name: "Outra" };

let realtime: FakeRealtimeClient;
let seen: ActiveEnterprise;

function Probe() {
  seen = useEnterpriseContext();
  return null;
}

function renderProvider() {
  render(
    <QueryClientProvider client={new QueryClient()}>
      <RealtimeContext.Provider value={realtime}>
        <MemoryRouter initialEntries={[`/c/${ENTERPRISE.uuid}/notes`]}>
          <AuthProvider>
            <EnterpriseProvider>
              <Probe />
            </EnterpriseProvider>
          </AuthProvider>
        </MemoryRouter>
      </RealtimeContext.Provider>
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  realtime = new FakeRealtimeClient();
  localStorage.setItem("user", JSON.stringify({ id: 1, name: "Ana" }));
  localStorage.setItem("token", "tok");
  sessionStorage.setItem("selectedEnterprise", JSON.stringify(ENTERPRISE));
  sessionStorage.setItem("selectedEnvironment", JSON.stringify({ uuid: "env" }));
  // The last-enterprise report and its check succeed.
  vi.spyOn(workService, "post").mockResolvedValue({ data: {} } as never);
  vi.spyOn(workService, "get").mockResolvedValue({ data: {} } as never);
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.restoreAllMocks();
});

const emit = (channel: string, event: string, payload: unknown) => act(() => realtime.channels.get(channel)?.emit(event, payload));

describe("losing access to the active enterprise", () => {
  it("without a suggestion: clears the enterprise and aims at onboarding", () => {
    renderProvider();
    const cleared = vi.fn();
    window.addEventListener("zibo:clear-environment", cleared);
    emit(`private-enterprise.5.user.1`, ".enterprise.role.updated", { removed: true });
    window.removeEventListener("zibo:clear-environment", cleared);

    expect(screen.getByTestId("access-removed-dialog")).toHaveAttribute("data-aim", "/onboarding");
    expect(seen.enterprise).toBeNull();
    expect(sessionStorage.getItem("selectedEnterprise")).toBeNull();
    expect(sessionStorage.getItem("selectedEnvironment")).toBeNull();
    expect(cleared).toHaveBeenCalled();
  });

  it("with a suggestion: makes it active and aims at the same page there", () => {
    renderProvider();
    emit(`private-enterprise.5.user.1`, "enterprise.role.updated", { is_deleted: true, suggested_enterprise: OTHER });
    // jsdom's own address is "/", so the aim is the suggested enterprise's home.
    expect(screen.getByTestId("access-removed-dialog")).toHaveAttribute("data-aim", `/c/${OTHER.uuid}`);
    expect(seen.enterprise?.uuid).toBe(OTHER.uuid);
  });

  it("a second signal while the redirect is pending changes nothing", () => {
    renderProvider();
    emit(`private-enterprise.5.user.1`, "enterprise.role.updated", { removed: true, suggested_enterprise: OTHER });
    expect(realtime.channels.has("private-enterprise.6.user.1")).toBe(true);
    emit(`private-enterprise.6.user.1`, "enterprise.role.updated", { removed: true });
    expect(screen.getByTestId("access-removed-dialog")).toHaveAttribute("data-aim", `/c/${OTHER.uuid}`);
    expect(seen.enterprise?.uuid).toBe(OTHER.uuid);
  });

  it("a role change without removal is no loss", () => {
    renderProvider();
    emit(`private-enterprise.5.user.1`, "enterprise.role.updated", { role: { role_name: "Gerente" } });
    expect(screen.queryByTestId("access-removed-dialog")).toBeNull();
    expect(seen.enterprise?.id).toBe(5);
  });
});

describe("who is online", () => {
  it("follows the presence channel's list, arrivals and departures", () => {
    renderProvider();
    const presence = "presence-enterprise.5";
    emit(presence, "pusher:subscription_succeeded", { members: { "1": { name: "Ana" }, "2": { name: "Bia" } } });
    expect(seen.onlineUsers.map((m) => m.id)).toEqual(["1", "2"]);
    emit(presence, "pusher:member_added", { id: "3", info: { name: "Caio" } });
    emit(presence, "pusher:member_added", { id: "3", info: { name: "Caio" } });
    expect(seen.onlineUsers.map((m) => m.id)).toEqual(["1", "2", "3"]);
    emit(presence, "pusher:member_removed", { id: "1", info: {} });
    expect(seen.onlineUsers.map((m) => m.id)).toEqual(["2", "3"]);
  });
});
