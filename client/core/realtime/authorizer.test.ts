import { afterEach, describe, expect, it, vi } from "vitest";
import { createChannelAuthorizer } from "./authorizer";

const BASE = "http://127.0.0.1:8000/api";
const E = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";
const STORED_E = "11111111-2222-4333-a444-555555555555";

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

function authorise(path: string, answer: Response | Error) {
  const fetchImpl = vi.fn<typeof fetch>(async () => {
    if (answer instanceof Error) throw answer;
    return answer;
  });
  const authorizer = createChannelAuthorizer({ baseUrl: BASE, currentPath: () => path, fetchImpl });
  return new Promise<{ error: Error | null; data: unknown; fetchImpl: typeof fetchImpl }>((resolve) => {
    authorizer({ socketId: "1.2", channelName: "private-user.7" }, (error, data) => resolve({ error, data, fetchImpl }));
  });
}

const jsonAnswer = (body: unknown, status = 200) =>
  new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

describe("channel authoriser", () => {
  it.each([
    {
      label: "token and the path's enterprise",
      token: "t1", stored: false, path: `/c/${E}/e/env-1/k`,
      headers: { "Content-Type": "application/json", Accept: "application/json", Authorization: "Bearer t1", "X-Enterprise-Id": E },
    },
    {
      label: "no stored token: no Authorization header",
      token: null, stored: false, path: `/c/${E}/chat`,
      headers: { "Content-Type": "application/json", Accept: "application/json", "X-Enterprise-Id": E },
    },
    {
      label: "non-UUID path segment: the stored enterprise",
      token: "t1", stored: true, path: "/c/nope/chat",
      headers: { "Content-Type": "application/json", Accept: "application/json", Authorization: "Bearer t1", "X-Enterprise-Id": STORED_E },
    },
    {
      label: "no enterprise known",
      token: "t1", stored: false, path: "/login",
      headers: { "Content-Type": "application/json", Accept: "application/json", Authorization: "Bearer t1" },
    },
  ])("$label", async ({ token, stored, path, headers }) => {
    if (token) localStorage.setItem("token", token);
    if (stored) sessionStorage.setItem("selectedEnterprise", JSON.stringify({ uuid: STORED_E }));
    sessionStorage.setItem("selectedEnvironment", JSON.stringify({ uuid: "env-stored" }));
    const { fetchImpl, data } = await authorise(path, jsonAnswer({ auth: "key:sig" }));
    const [url, init] = fetchImpl.mock.calls[0] ?? [];
    expect(url).toBe(`${BASE}/broadcasting/auth`);
    expect(init?.method).toBe("POST");
    expect(init?.headers).toEqual(headers);
    expect(JSON.parse(String(init?.body))).toEqual({ socket_id: "1.2", channel_name: "private-user.7" });
    expect(data).toEqual({ auth: "key:sig" });
  });

  it("hands the presence answer over as it is", async () => {
    const answer = { auth: "key:sig", channel_data: '{"user_id":7,"user_info":{"name":"Ana"}}' };
    expect((await authorise("/", jsonAnswer(answer))).data).toEqual(answer);
  });

  it.each([
    ["a refusal", jsonAnswer({ message: "Forbidden" }, 403)],
    ["a network failure", new TypeError("Failed to fetch")],
  ])("hands back %s as a failure", async (_label, answer) => {
    const { error, data } = await authorise("/", answer);
    expect(error).toBeInstanceOf(Error);
    expect(data).toBeNull();
  });
});
