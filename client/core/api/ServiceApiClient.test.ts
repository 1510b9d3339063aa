import { AxiosError, AxiosHeaders, type AxiosResponse, type InternalAxiosRequestConfig } from "axios";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ErrorReport } from "../errorReporter";
import { ServiceApiClient, SESSION_EXPIRED_MESSAGE } from "./ServiceApiClient";

const BASE = "http://127.0.0.1:8000/api";
const E = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";
const STORED_E = "11111111-2222-4333-a444-555555555555";

interface Harness {
  client: ServiceApiClient;
  sent: InternalAxiosRequestConfig[];
  reports: Array<{ error: unknown; report: ErrorReport }>;
  toasts: string[];
  logout: ReturnType<typeof vi.fn>;
}

/** A client whose transport records each request and answers with the given status. */
function harness(path: string, status = 200, body: unknown = {}, options: { skipScopeHeaders?: boolean } = {}): Harness {
  const sent: InternalAxiosRequestConfig[] = [];
  const reports: Harness["reports"] = [];
  const toasts: string[] = [];
  const client = new ServiceApiClient({
    baseURL: BASE,
    skipScopeHeaders: options.skipScopeHeaders,
    currentPath: () => path,
    report: (error, report) => reports.push({ error, report }),
    notifyError: (message) => toasts.push(message),
  });
  client.api.defaults.adapter = async (config) => {
    sent.push(config);
    const response: AxiosResponse = { data: body, status, statusText: "status", headers: {}, config };
    if (status >= 400) throw new AxiosError("Request failed", "ERR_BAD_RESPONSE", config, null, response);
    return response;
  };
  const logout = vi.fn();
  client.setLogoutHandler(logout);
  return { client, sent, reports, toasts, logout };
}

function headersOf(config: InternalAxiosRequestConfig | undefined): Record<string, unknown> {
  return AxiosHeaders.from(config?.headers ?? {}).toJSON();
}

beforeEach(() => {
  sessionStorage.setItem("selectedEnterprise", JSON.stringify({ id: 1, uuid: STORED_E }));
});
afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

describe("request step", () => {
  it.each([
    {
      label: "token and the path's enterprise",
      path: `/c/${E}/notes`, url: "/chats", token: "t1", headers: {},
      expected: { Authorization: "Bearer t1", "X-Enterprise-Id": E },
    },
    {
      label: "user-level endpoint: token, no scope",
      path: `/c/${E}/notes`, url: "/users/last-enterprise", token: "t1", headers: {},
      expected: { Authorization: "Bearer t1" },
    },
    {
      label: "non-UUID segment: the stored enterprise",
      path: "/c/not-a-uuid/chat", url: "chats", token: "t1", headers: {},
      expected: { Authorization: "Bearer t1", "X-Enterprise-Id": STORED_E },
    },
    {
      label: "environment segment as it stands",
      path: `/c/${E}/e/anything/k`, url: "/cards", token: "t1", headers: {},
      expected: { Authorization: "Bearer t1", "X-Enterprise-Id": E, "X-Environment-Id": "anything" },
    },
    {
      label: "caller's empty headers are kept and nothing added",
      path: `/c/${E}/e/env-1/k`, url: "/enterprise/accept-invite/x", token: "t1",
      headers: { "X-Enterprise-Id": "", "X-Environment-Id": "" },
      expected: { Authorization: "Bearer t1", "X-Enterprise-Id": "", "X-Environment-Id": "" },
    },
    {
      label: "lower-case spelling counts as present",
      path: `/c/${E}/notes`, url: "/chats", token: "t1", headers: { "x-enterprise-id": "other" },
      expected: { Authorization: "Bearer t1", "x-enterprise-id": "other" },
    },
    {
      label: "caller's Authorization wins over the stored token",
      path: `/c/${E}/notes`, url: "/chats", token: "t1", headers: { Authorization: "Bearer mine" },
      expected: { Authorization: "Bearer mine", "X-Enterprise-Id": E },
    },
    {
      label: "signed out: neither token nor scope",
      path: `/c/${E}/notes`, url: "/chats", token: null, headers: {},
      expected: {},
    },
    {
      label: "signed out with a caller's Authorization: scope is added",
      path: `/c/${E}/notes`, url: "/chats", token: null, headers: { Authorization: "Bearer code" },
      expected: { Authorization: "Bearer code", "X-Enterprise-Id": E },
    },
  ])("$label", async ({ path, url, token, headers, expected }) => {
    if (token) localStorage.setItem("token", token);
    const h = harness(path);
    await h.client.get(url, { headers });
    const sentHeaders = headersOf(h.sent[0]);
    delete sentHeaders["Content-Type"];
    delete sentHeaders["Accept"];
    expect(sentHeaders).toEqual(expected);
  });

  it("adds no scope on an instance that skips it", async () => {
    localStorage.setItem("token", "t1");
    const h = harness(`/c/${E}/notes`, 200, {}, { skipScopeHeaders: true });
    await h.client.get("/chats");
    expect(headersOf(h.sent[0])).not.toHaveProperty("X-Enterprise-Id");
    expect(headersOf(h.sent[0])).toHaveProperty("Authorization", "Bearer t1");
  });

  it("never sends the token to another origin", async () => {
    localStorage.setItem("token", "t1");
    const h = harness(`/c/${E}/notes`);
    await h.client.get("https://elsewhere.example.test/file");
    expect(headersOf(h.sent[0])).not.toHaveProperty("Authorization");
    expect(headersOf(h.sent[0])).not.toHaveProperty("X-Enterprise-Id");
  });

  it("reads token and scope when each request is sent", async () => {
    let path = `/c/${E}/notes`;
    const h = harness("");
    const client = new ServiceApiClient({ baseURL: BASE, currentPath: () => path, report: () => {} });
    client.api.defaults.adapter = h.client.api.defaults.adapter;
    localStorage.setItem("token", "old");
    await client.get("/chats");
    localStorage.setItem("token", "new");
    path = `/c/${STORED_E}/notes`;
    await client.get("/chats");
    expect(h.sent.map((c) => [headersOf(c).Authorization, headersOf(c)["X-Enterprise-Id"]])).toEqual([
      ["Bearer old", E],
      ["Bearer new", STORED_E],
    ]);
  });

  it("sends multipart updates as POST with _method PUT", async () => {
    localStorage.setItem("token", "t1");
    const h = harness(`/c/${E}/notes`);
    const form = new FormData();
    form.append("photo", new Blob(["x"]), "a.png");
    await h.client.putMultipart("/users/update-profile-picture/3", form);
    expect(h.sent[0]?.method).toBe("post");
    expect((h.sent[0]?.data as FormData).get("_method")).toBe("PUT");
    expect(h.sent[0]?.data).toBeInstanceOf(FormData);
  });
});

describe("failures", () => {
  it.each([
    { label: "401 with a stored token ends the session", status: 401, url: "/chats", token: "t1", logsOut: true },
    { label: "401 without a stored token changes nothing", status: 401, url: "/chats", token: null, logsOut: false },
    { label: "401 from sign-in is left to the page", status: 401, url: "/auth", token: "t1", logsOut: false },
    { label: "401 from sign-in without a leading slash", status: 401, url: "auth", token: "t1", logsOut: false },
    { label: "401 from the permission check", status: 401, url: "/auth/permission", token: "t1", logsOut: false },
    { label: "403 reaches the caller, the session stays", status: 403, url: "/chats", token: "t1", logsOut: false },
  ])("$label", async ({ status, url, token, logsOut }) => {
    if (token) localStorage.setItem("token", token);
    const h = harness(`/c/${E}/notes`, status, { message: "nope" });
    await expect(h.client.get(url)).rejects.toMatchObject({ response: { status } });
    expect(h.logout).toHaveBeenCalledTimes(logsOut ? 1 : 0);
    expect(h.toasts).toEqual(logsOut ? [SESSION_EXPIRED_MESSAGE] : []);
  });

  it("reports a failed response once with its tags", async () => {
    const h = harness("/", 422, { message: "invalid" });
    const failure = await h.client.post("/card", {}).catch((e: unknown) => e);
    expect(h.reports).toHaveLength(1);
    expect(h.reports[0]?.error).toBe(failure);
    expect(h.reports[0]?.report).toEqual({
      tags: { source: "axios-interceptor", "http.method": "POST", "http.url": "/card", "http.status": "422" },
      contexts: { response: { status: 422, statusText: "status", data: { message: "invalid" } } },
      fingerprint: ["axios", "POST", "/card", "422"],
    });
  });

  it("reports a network failure without a status", async () => {
    const h = harness("/");
    h.client.api.defaults.adapter = async (config) => {
      throw new AxiosError("Network Error", "ERR_NETWORK", config);
    };
    await expect(h.client.get("/chats")).rejects.toBeInstanceOf(AxiosError);
    expect(h.reports[0]?.report.tags).toEqual({ source: "axios-interceptor", "http.method": "GET", "http.url": "/chats" });
    expect(h.reports[0]?.report.fingerprint).toEqual(["axios", "GET", "/chats", "network-error"]);
    expect(h.toasts).toEqual([]);
  });
});
