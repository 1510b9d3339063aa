import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { AxiosError, type AxiosResponse } from "axios";
import type { ReactNode } from "react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { vi } from "vitest";
import { workService } from "../core/api/workService";
import { AuthContext, type Auth } from "../core/holders/AuthProvider";
import { EnterpriseContext, type ActiveEnterprise } from "../core/holders/EnterpriseProvider";
import { createQueryClient } from "../core/queryClient";
import type { EnterpriseRecord, UserRecord } from "../core/records";
import { FakeRealtimeClient } from "../core/realtime/fakeRealtimeClient";
import { RealtimeContext } from "../core/realtime/hooks";

/** Test wiring for the enterprise and onboarding pages: holders with fixed values, a router, fake realtime. */

export const ENTERPRISE: EnterpriseRecord = { id: 5, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e", name: "Zibo Demo", user_id: 1 };
export const USER: UserRecord = { id: 1, name: "Ana", email: "ana@zibo.test", email_verified_at: "2025-01-01 00:00:00" };

export function fakeAuth(user: UserRecord | null = USER): Auth {
  return {
    user,
    token: user ? "tok" : null,
    role: null,
    isAuthenticated: user !== null,
    loginUser: vi.fn(async () => ({ ok: true as const })),
    loginUserWithToken: vi.fn(async () => {}),
    logoutContext: vi.fn(),
    updateUserContext: vi.fn(),
    refreshCurrentUser: vi.fn(async () => {}),
    storeRole: vi.fn(),
  };
}

export function fakeEnterprise(enterprise: EnterpriseRecord | null = ENTERPRISE): ActiveEnterprise {
  return {
    enterprise,
    isEnterpriseLoading: false,
    isManualEnterpriseSwitching: false,
    onlineUsers: [],
    setEnterprise: vi.fn(),
    setEnterpriseLoading: vi.fn(),
    applyEnterpriseState: vi.fn(),
    handleEnterpriseChange: vi.fn(async () => {}),
    refreshEnterprise: vi.fn(async () => {}),
    updateEnterpriseContext: vi.fn(),
    beginManualEnterpriseSwitch: vi.fn(),
    pendingRedirect: null,
    showUnavailableNotice: vi.fn(),
  };
}

/** Shows where the router ended up. */
export function Where() {
  const location = useLocation();
  return <p data-testid="where">{location.pathname + location.search}</p>;
}

/** A failure as the HTTP client throws it for an answer with this status and body. */
export function answered(status: number, data: unknown): AxiosError {
  return new AxiosError("Request failed", "ERR_BAD_RESPONSE", undefined, undefined, { status, data } as AxiosResponse);
}

type Reply = unknown | ((body?: unknown) => unknown);
/** Answers work-service calls by method and path; anything unlisted is a 404. */
export function serviceAnswers(routes: Record<string, Reply>) {
  const calls: Array<{ method: string; path: string; body?: unknown }> = [];
  const respond = (method: string) => async (path: string, body?: unknown) => {
    calls.push({ method, path, body });
    const route = routes[`${method} ${path}`];
    if (route === undefined) throw answered(404, { message: "Rota não encontrada." });
    const value = typeof route === "function" ? await (route as (body?: unknown) => unknown)(body) : route;
    if (value instanceof Error) throw value;
    return { data: value } as never;
  };
  vi.spyOn(workService, "get").mockImplementation(respond("GET"));
  vi.spyOn(workService, "post").mockImplementation(respond("POST"));
  vi.spyOn(workService, "put").mockImplementation(respond("PUT"));
  vi.spyOn(workService, "delete").mockImplementation(respond("DELETE"));
  vi.spyOn(workService, "patch").mockImplementation(respond("PATCH"));
  vi.spyOn(workService, "postMultipart").mockImplementation(respond("POST"));
  return calls;
}

export function renderPage(
  page: ReactNode,
  options: { path: string; route: string; auth?: Auth; enterprise?: ActiveEnterprise; queryClient?: QueryClient; extraRoutes?: ReactNode },
) {
  const queryClient = options.queryClient ?? createQueryClient(vi.fn());
  const realtime = new FakeRealtimeClient();
  render(
    <QueryClientProvider client={queryClient}>
      <RealtimeContext.Provider value={realtime}>
        <AuthContext.Provider value={options.auth ?? fakeAuth()}>
          <EnterpriseContext.Provider value={options.enterprise ?? fakeEnterprise()}>
            <MemoryRouter initialEntries={[options.path]}>
              <Routes>
                <Route path={options.route} element={page} />
                {options.extraRoutes}
                <Route path="*" element={<Where />} />
              </Routes>
            </MemoryRouter>
          </EnterpriseContext.Provider>
        </AuthContext.Provider>
      </RealtimeContext.Provider>
    </QueryClientProvider>,
  );
  return { queryClient, realtime };
}
