import { afterEach, describe, expect, it } from "vitest";
import { isScopeHeaderException, resolveRequestPath, resolveScope } from "./scope";
import { isUuidShape } from "./uuid";

const BASE = "http://127.0.0.1:8000/api";
const E = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";
const STORED_E = "11111111-2222-4333-a444-555555555555";

afterEach(() => sessionStorage.clear());

describe("UUID shape", () => {
  it.each([
    [E, true],
    [E.toUpperCase(), true],
    ["3f2b8c1e-4d5a-6b6c-8d7e-9f0a1b2c3d4e", false], // version 6
    ["3f2b8c1e-4d5a-4b6c-7d7e-9f0a1b2c3d4e", false], // variant 7
    ["3f2b8c1e4d5a4b6c8d7e9f0a1b2c3d4e", false],
    ["not-a-uuid", false],
    ["", false],
  ])("%s → %s", (value, expected) => expect(isUuidShape(value)).toBe(expected));
});

describe("request path", () => {
  it.each([
    ["", ""],
    ["/users/last-enterprise", "/users/last-enterprise"],
    ["users/last-enterprise", "/users/last-enterprise"],
    ["/user-language?x=1", "/user-language"],
  ])("%j → %j", (url, path) => expect(resolveRequestPath(url, BASE)).toBe(path));

  it("falls back to the text before '?' when the URL cannot be resolved", () => {
    expect(resolveRequestPath("http://[bad/x?y=1", BASE)).toBe("http://[bad/x");
  });
});

describe("scope-header exceptions", () => {
  it.each([
    ["/auth", true],
    ["auth", true],
    ["/user", true],
    ["/user-language", true],
    ["/users/last-enterprise?enterprise_uuid=x", true],
    ["/users/verify-currents", true],
    ["/enterprise/enjoy-by-mail/abc", true],
    ["/v2/enterprise/enjoy-by-mail/abc", true],
    ["/enterprise/enjoy-by-mail/abc/more", false],
    ["/enterprise/accept-invite-by-uuid", true],
    ["/enterprise/accept-invite-by-uuid/", true],
    ["/auth/permission", false],
    ["/user/12", false],
    ["/users/last-enterprises", false],
    ["/chats", false],
  ])("%s → %s", (url, expected) => expect(isScopeHeaderException(url, BASE)).toBe(expected));
});

describe("scope of the window", () => {
  const storeEnterprise = () => sessionStorage.setItem("selectedEnterprise", JSON.stringify({ id: 1, uuid: STORED_E }));
  const storeEnvironment = () => sessionStorage.setItem("selectedEnvironment", JSON.stringify({ id: 2, uuid: "env-stored" }));

  it.each([
    ["uuid enterprise in the path", `/c/${E}/notes`, false, { enterpriseUuid: E, environmentUuid: null }],
    ["environment segment as it stands", `/c/${E}/e/anything/k`, false, { enterpriseUuid: E, environmentUuid: "anything" }],
    ["segments are URL-decoded", `/c/${E}/e/a%20b/k`, false, { enterpriseUuid: E, environmentUuid: "a b" }],
    ["undecodable segment kept", `/c/${E}/e/%E0%A4%A/k`, false, { enterpriseUuid: E, environmentUuid: "%E0%A4%A" }],
    ["not-a-uuid falls back to storage", "/c/not-a-uuid/chat", true, { enterpriseUuid: STORED_E, environmentUuid: "env-stored" }],
    ["a path without /c/ uses storage", "/language", true, { enterpriseUuid: STORED_E, environmentUuid: "env-stored" }],
    ["each part falls back independently", `/c/${E}/notes`, true, { enterpriseUuid: E, environmentUuid: "env-stored" }],
    ["nothing anywhere", "/", false, { enterpriseUuid: null, environmentUuid: null }],
  ])("%s", (_label, path, stored, expected) => {
    if (stored) {
      storeEnterprise();
      storeEnvironment();
    }
    expect(resolveScope(path)).toEqual(expected);
  });

  it.each(["undefined", "null", "{broken"])("ignores a stored enterprise of %j", (raw) => {
    sessionStorage.setItem("selectedEnterprise", raw);
    expect(resolveScope("/c/x/chat").enterpriseUuid).toBeNull();
  });
});
