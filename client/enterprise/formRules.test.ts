import { describe, expect, it } from "vitest";
import { avatarProblem } from "./avatarRules";
import { looksLikeEmail } from "./emailRule";

describe("the invitation address test", () => {
  it.each([
    ["ana@zibo.test", true],
    ["  ana@zibo.test ", true],
    ["ana@zibo", false],
    ["@zibo.test", false],
    ["ana@.test", false],
    ["ana zibo@x.test", false],
    ["", false],
  ])("%j → %s", (value, expected) => expect(looksLikeEmail(value)).toBe(expected));
});

describe("a chosen enterprise picture", () => {
  it.each([
    [{ type: "image/png", size: 1000 }, null],
    [{ type: "image/png", size: 2 * 1024 * 1024 + 1 }, "avatar_too_large"],
    [{ type: "application/pdf", size: 10 }, "avatar_not_an_image"],
  ])("%j → %s", (file, problem) => expect(avatarProblem(file)).toBe(problem));
});
