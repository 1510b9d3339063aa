import { describe, expect, it } from "vitest";
import { loginPathFor, safeRedirectTarget } from "./redirect";

const U = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";

describe("login path of the auth guard", () => {
  it.each([
    ["/", "", "/login"],
    ["/login", "", "/login"],
    [`/c/${U}/notes`, "", `/login?redirect=%2Fc%2F${U}%2Fnotes`],
    ["/c/x/e/y/k", "?task_id=5&a=b", "/login?redirect=%2Fc%2Fx%2Fe%2Fy%2Fk%3Ftask_id%3D5%26a%3Db"],
  ])("%s%s → %s", (path, search, expected) => expect(loginPathFor(path, search)).toBe(expected));
});

describe("redirect parameter", () => {
  it.each([
    [`/c/${U}/notes`, `/c/${U}/notes`],
    ["/c/x?task_id=1", "/c/x?task_id=1"],
    ["/", "/"],
    ["//evil.example.test", null],
    ["/\\evil.example.test", null],
    ["/\t/evil.example.test", null],
    ["https://evil.example.test", null],
    ["javascript:alert(1)", null],
    ["c/relative", null],
    ["", null],
    [null, null],
  ])("%j → %j", (value, expected) => expect(safeRedirectTarget(value)).toBe(expected));
});
