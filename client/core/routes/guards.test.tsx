import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render, screen } from "@testing-library/react";
import { MemoryRouter, Route, Routes, useLocation } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { AuthContext, type Auth } from "../holders/AuthProvider";
import { AuthGuard, needsOnboarding, VerifiedEmailGuard } from "./guards";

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
