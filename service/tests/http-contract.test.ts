import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { connect } from "node:net";
import { Api, type UserRecord } from "./support/api";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;

beforeAll(async () => {
  service = await startService(["--max-body-bytes", "65536"]);
  api = new Api(service.apiUrl);
});
afterAll(async () => service?.stop());

// Exactly the body limit: large enough to be read on a worker thread.
const largest = 65_536;
const paddedJson = (() => {
  const head = `{"email":"${demo.owner}","pad":"`;
  return `${head}${"x".repeat(largest - head.length - 2)}"}`;
})();
const nested = (length: number) => "[".repeat(length / 2) + "]".repeat(length / 2);

describe("bad input gets a JSON error and the server keeps serving", () => {
  it.each([
    ["JSON nested past 64 levels", { rawBody: nested(130), headers: { "Content-Type": "application/json" } }, 422],
    ["a body at the limit, nested all the way", { rawBody: nested(largest), headers: { "Content-Type": "application/json" } }, 422],
    ["a body at the limit without a password", { rawBody: paddedJson, headers: { "Content-Type": "application/json" } }, 422],
    ["malformed JSON", { rawBody: "{\"email\":", headers: { "Content-Type": "application/json" } }, 400],
    ["a JSON array body", { rawBody: "[1,2]", headers: { "Content-Type": "application/json" } }, 400],
    ["a wrongly typed field", { body: { email: 42, password: "x" } }, 422],
    ["a missing field", { body: { email: demo.owner } }, 422],
    ["a body over the limit", { rawBody: "x".repeat(70_000), headers: { "Content-Type": "application/json" } }, 413],
    ["a broken multipart body", { rawBody: "--b\r\nnope", headers: { "Content-Type": "multipart/form-data; boundary=b" } }, 400],
  ])("%s", async (_case, options, status) => {
    const answer = await api.call("POST", "/auth", options);
    expect(answer.status).toBe(status);
    expect(typeof answer.body.message).toBe("string");
  });

  it("tells an allowed page why its body was refused", async () => {
    const answer = await api.call("POST", "/auth", {
      rawBody: "x".repeat(70_000),
      headers: { "Content-Type": "application/json", Origin: "zibo://localhost" },
    });
    expect(answer.status).toBe(413);
    expect(answer.headers.get("access-control-allow-origin")).toBe("zibo://localhost");
  });

  it("answers unknown routes with 404 and wrong methods with 405", async () => {
    expect((await api.call("GET", "/no/such/route")).status).toBe(404);
    expect((await api.call("DELETE", "/user-language")).status).toBe(405);
    const outside = await fetch(service.apiUrl.replace(/\/api$/, "/elsewhere"));
    expect(outside.status).toBe(404);
  });

  it("answers a request that is not HTTP with 400", async () => {
    const { port, hostname } = new URL(service.apiUrl);
    const reply = await new Promise<string>((resolve) => {
      const socket = connect(Number(port), hostname, () => socket.write("NOT HTTP AT ALL\r\n\r\n"));
      let text = "";
      socket.on("data", (chunk) => (text += chunk.toString()));
      socket.on("close", () => resolve(text));
    });
    expect(reply).toMatch(/^HTTP\/1\.1 400/);
    expect((await api.call("POST", "/auth", { body: { email: demo.owner, password: demoPassword } })).status).toBe(200);
  });

  it.each([
    ["no token", undefined],
    ["an unknown token", "not-a-real-token"],
  ])("refuses %s with 401", async (_case, token) => {
    const answer = await api.call("GET", "/auth/permission?enterprise_id=1", token ? { token } : {});
    expect(answer.status).toBe(401);
    expect(answer.body.message).toBeTruthy();
  });
});

describe("cross-origin access", () => {
  it.each([
    ["zibo://localhost", true],
    ["http://localhost:5174", true],
    ["http://127.0.0.1:5174", true],
    ["http://localhost:41999", true],
    ["https://evil.example", false],
    ["http://localhost.evil.example", false],
  ])("%s allowed: %s", async (origin, allowed) => {
    const preflight = await fetch(`${service.apiUrl}/auth`, {
      method: "OPTIONS",
      headers: {
        Origin: origin,
        "Access-Control-Request-Method": "POST",
        "Access-Control-Request-Headers": "authorization,content-type,x-enterprise-id",
      },
    });
    expect(preflight.status).toBe(204);
    expect(preflight.headers.get("access-control-allow-origin")).toBe(allowed ? origin : null);
    const answer = await api.call("POST", "/auth", { headers: { Origin: origin }, body: {} });
    expect(answer.headers.get("access-control-allow-origin")).toBe(allowed ? origin : null);
    expect(answer.headers.get("access-control-allow-credentials")).toBe(allowed ? "true" : null);
  });
});

describe("multipart uploads", () => {
  const png = Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3]);

  it("takes a profile photo as POST with _method=PUT, serves it, and removes it", async () => {
    const { token, user } = await api.signIn(demo.member, demoPassword);
    const form = new FormData();
    form.append("_method", "PUT");
    form.append("profile_picture", new Blob([png], { type: "image/png" }), "eu.png");
    const uploaded = await api.call<{ user: UserRecord; profile_photo_path: string }>(
      "POST",
      `/users/update-profile-picture/${user.id}`,
      { token, rawBody: form },
    );
    expect(uploaded.status).toBe(200);
    expect(uploaded.body.user.profile_photo_path).toBe(uploaded.body.profile_photo_path);
    const file = await fetch(uploaded.body.profile_photo_path);
    expect(file.headers.get("content-type")).toBe("image/png");
    expect(new Uint8Array(await file.arrayBuffer())).toEqual(png);

    const removed = await api.call<{ user: UserRecord }>("DELETE", `/users/remove-profile-picture/${user.id}`, { token });
    expect(removed.body.user.profile_photo_path).toBe("");
    expect((await fetch(uploaded.body.profile_photo_path)).status).toBe(404);
  });

  it("refuses files that are not images and other users' photos", async () => {
    const { token, user } = await api.signIn(demo.member, demoPassword);
    const owner = await api.signIn(demo.owner, demoPassword);
    const form = new FormData();
    form.append("profile_picture", new Blob(["<svg onload=alert(1)>"], { type: "image/svg+xml" }), "x.svg");
    expect((await api.call("POST", `/users/update-profile-picture/${user.id}`, { token, rawBody: form })).status).toBe(422);
    expect((await api.call("POST", `/users/update-profile-picture/${owner.user.id}`, { token, rawBody: form })).status).toBe(403);
  });

  it("does not serve paths outside the uploads folder", async () => {
    const base = service.apiUrl.replace(/\/api$/, "");
    for (const path of ["/storage/../service.sqlite", "/storage/%2e%2e/service.sqlite", "/storage/.hidden"]) {
      expect((await fetch(`${base}${path}`)).status).toBe(404);
    }
  });
});

describe("token lifetime", () => {
  it("refuses a token once it has expired", async () => {
    const shortLived = await startService(["--token-lifetime", "1"]);
    try {
      const shortApi = new Api(shortLived.apiUrl);
      const { token, user } = await shortApi.signIn(demo.member, demoPassword);
      expect((await shortApi.call("GET", `/user/${user.id}`, { token })).status).toBe(200);
      await new Promise((resolve) => setTimeout(resolve, 2100));
      expect((await shortApi.call("GET", `/user/${user.id}`, { token })).status).toBe(401);
    } finally {
      await shortLived.stop();
    }
  });
});

describe("running out of file descriptors", () => {
  it("pauses accepting, says so once, and serves again once descriptors are free", async () => {
    const limited = await startService([], { wrapper: () => ["sh", "-c", 'ulimit -n 64; exec "$@"', "sh"] });
    const port = Number(new URL(limited.apiUrl).port);
    const sockets = Array.from({ length: 120 }, () => connect(port, "127.0.0.1").on("error", () => undefined));
    try {
      while (!limited.log().includes("cannot accept")) await new Promise((resolve) => setTimeout(resolve, 50));
      await new Promise((resolve) => setTimeout(resolve, 1000));  // several retries
      expect(limited.log().match(/cannot accept/g)).toHaveLength(1);
    } finally {
      for (const socket of sockets) socket.destroy();
    }
    expect((await new Api(limited.apiUrl).call("GET", "/user-language")).status).toBe(401);
    expect(limited.log()).toContain("accepting connections again");
    await limited.stop();
  });
});
