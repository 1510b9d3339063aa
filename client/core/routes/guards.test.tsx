import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered, fakeEnterprise } from "../../enterprise/testHarness";
import { workService } from "../api/workService";
import { AuthContext, type Auth } from "../holders/AuthProvider";
import { EnterpriseContext } from "../holders/EnterpriseProvider";
import { createQueryClient } from "../queryClient";
import { AuthGuard, needsOnboarding, OnboardingGuard, VerifiedEmailGuard } from "./guards";

const U = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";

function Where() {
  const location = useLocation();
  return <p data-testid="where">{location.pathname + location.search}</p>;
}

function auth(user: Auth["user"]): Auth {
  return {
    user,
    token: user ? "t" : null,
    role: null,
    isAuthenticated: Boolean(user),
    loginUser: async () => ({ ok: true }),
    loginUserWithToken: async () => {},
    logoutContext() {},
    updateUserContext() {},
    refreshCurrentUser: async () => {},
    storeRole() {},
  };
}

function renderAt(path: string, value: Auth) {
  render(
    <QueryClientProvider client={new QueryClient()}>
      <AuthContext.Provider value={value}>
        <MemoryRouter initialEntries={[path]}>
          <Routes>
            <Route element={<AuthGuard />}>
              <Route path="/verify-email" element={<Where />} />
              <Route element={<VerifiedEmailGuard />}>
                <Route path="*" element={<Where />} />
              </Route>
            </Route>
            <Route path="/login" element={<Where />} />
          </Routes>
        </MemoryRouter>
      </AuthContext.Provider>
    </QueryClientProvider>,
  );
  return screen.getByTestId("where").textContent;
}

afterEach(() => sessionStorage.clear());

describe("auth and verified-e-mail guards", () => {
  it.each([
    ["/", null, "/login"],
    [`/c/${U}/notes`, null, `/login?redirect=%2Fc%2F${U}%2Fnotes`],
    [`/c/${U}/notes`, { id: 1, email_verified_at: null }, "/verify-email"],
    [`/c/${U}/notes`, { id: 1 }, "/verify-email"],
    [`/c/${U}/notes`, { id: 1, email_verified_at: "2025-01-01 10:00:00" }, `/c/${U}/notes`],
    // An invitation in the address is shown to confirm, never accepted by the visit itself.
    [`/c/${U}/notes?invite=tok123`, { id: 1, email_verified_at: "2025-01-01 10:00:00" }, "/invite/tok123"],
  ])("%s as %j ends on %s", (path, user, expected) => expect(renderAt(path, auth(user))).toBe(expected));
});

describe("onboarding guard decision", () => {
  it.each([
    [{ is_completed: false }, "/c/x", null, true],
    [{ is_completed: false }, "/manage-enterprises", null, false],
    [{ is_completed: false }, "/c/x", "true", false],
    [{ is_completed: true }, "/c/x", null, false],
    [undefined, "/c/x", null, false],
  ])("%j at %s (celebrate %j) → %s", (status, path, celebrate, expected) =>
    expect(needsOnboarding(status, path, celebrate)).toBe(expected),
  );
});

describe("the onboarding guard", () => {
  function renderGuard(status: () => unknown) {
    vi.spyOn(workService, "get").mockImplementation(async (url: string) => {
      if (url !== "onboarding/status") throw new Error(`unexpected ${url}`);
      const value = status();
      if (value instanceof Error) throw value;
      return { data: value } as never;
    });
    render(
      <QueryClientProvider client={createQueryClient(vi.fn())}>
        <AuthContext.Provider value={auth({ id: 1, email_verified_at: "2025-01-01" })}>
          <EnterpriseContext.Provider value={fakeEnterprise(null)}>
            <MemoryRouter initialEntries={["/c/x"]}>
              <Routes>
                <Route element={<OnboardingGuard />}>
                  <Route path="/c/x" element={<p>home</p>} />
                </Route>
                <Route path="*" element={<Where />} />
              </Routes>
            </MemoryRouter>
          </EnterpriseContext.Provider>
        </AuthContext.Provider>
      </QueryClientProvider>,
    );
  }
  afterEach(() => vi.restoreAllMocks());

  it("lets the user through at once when the status cannot be read, asking only once", async () => {
    const status = vi.fn(() => answered(404, { message: "Rota não encontrada." }));
    renderGuard(status);
    expect(await screen.findByText("home")).toBeInTheDocument();
    expect(status).toHaveBeenCalledTimes(1);
  });

  it("sends an unfinished onboarding to the wizard", async () => {
    renderGuard(() => ({ is_completed: false }));
    expect(await screen.findByTestId("where")).toHaveTextContent("/onboarding");
  });
});
