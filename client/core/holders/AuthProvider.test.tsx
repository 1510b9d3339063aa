import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AuthProvider, useAuth } from "./AuthProvider";
import { sessionService } from "../session/sessionService";

function wrapper({ children }: { children: ReactNode }) {
  return (
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter>
        <AuthProvider>{children}</AuthProvider>
      </MemoryRouter>
    </QueryClientProvider>
  );
}

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.restoreAllMocks();
});

describe("the stored session", () => {
  it.each([
    ["text that is not JSON", "{user", "tok"],
    ["the text undefined", "undefined", "tok"],
    ["a list", "[1,2]", "tok"],
    ["a user without a token", '{"id":1}', null],
  ])("%s counts as signed out", (_label, user, token) => {
    localStorage.setItem("user", user);
    if (token) localStorage.setItem("token", token);
    sessionStorage.setItem("role", "{broken");
    const { result } = renderHook(() => useAuth(), { wrapper });
    expect(result.current.isAuthenticated).toBe(false);
    expect(result.current.role).toBeNull();
  });

  it("a stored user and token are signed in, with the role of this window", () => {
    localStorage.setItem("user", '{"id":1,"name":"Ana"}');
    localStorage.setItem("token", "tok");
    sessionStorage.setItem("role", '{"role_name":"Gerente"}');
    const { result } = renderHook(() => useAuth(), { wrapper });
    expect(result.current).toMatchObject({ isAuthenticated: true, user: { id: 1 }, token: "tok", role: { role_name: "Gerente" } });
  });
});

describe("signing in", () => {
  const credentials = { email: "ana@zibo.test", password: "x", lang: "pt-BR" };

  it.each([
    ["a refusal", { status: 401, message: "E-mail ou senha incorretos." }, "credentials"],
    ["a validation error", { status: 422, message: "Dados inválidos." }, "credentials"],
    ["a server failure", { status: 503, message: "Indisponível" }, "unavailable"],
    ["no answer at all", { status: 500, message: "Network Error" }, "unavailable"],
  ])("%s stores nothing and says why", async (_label, failure, reason) => {
    vi.spyOn(sessionService, "signIn").mockRejectedValue(failure);
    const { result } = renderHook(() => useAuth(), { wrapper });
    let outcome: unknown;
    await act(async () => {
      outcome = await result.current.loginUser(credentials);
    });
    expect(outcome).toEqual({ ok: false, reason });
    expect(localStorage.getItem("token")).toBeNull();
    expect(result.current.isAuthenticated).toBe(false);
  });

  it("stores the session and forgets paused filters", async () => {
    sessionStorage.setItem("env-filter-main-paused:7", "1");
    sessionStorage.setItem("keep", "1");
    vi.spyOn(sessionService, "signIn").mockResolvedValue({ user: { id: 3, name: "Ana" }, token: "tok", role: { role_name: "Membro" } });
    const { result } = renderHook(() => useAuth(), { wrapper });
    await act(async () => {
      await result.current.loginUser(credentials);
    });
    expect(result.current.isAuthenticated).toBe(true);
    expect(localStorage.getItem("token")).toBe("tok");
    expect(JSON.parse(localStorage.getItem("user") ?? "null")).toEqual({ id: 3, name: "Ana" });
    expect(JSON.parse(sessionStorage.getItem("role") ?? "null")).toEqual({ role_name: "Membro" });
    expect(sessionStorage.getItem("env-filter-main-paused:7")).toBeNull();
    expect(sessionStorage.getItem("keep")).toBe("1");
  });

  it("logging out ends the token at the service and clears both storages, even when the service is unreachable", async () => {
    localStorage.setItem("user", '{"id":1}');
    localStorage.setItem("token", "tok");
    localStorage.setItem("verifyEmailCooldown", "1");
    sessionStorage.setItem("selectedEnterprise", "{}");
    const signOut = vi.spyOn(sessionService, "signOut").mockRejectedValue({ status: 500, message: "Network Error" });
    const { result } = renderHook(() => useAuth(), { wrapper });
    act(() => result.current.logoutContext());
    expect(signOut).toHaveBeenCalledWith("tok");
    expect(result.current.isAuthenticated).toBe(false);
    expect(localStorage.length).toBe(0);
    expect(sessionStorage.length).toBe(0);
  });
});
