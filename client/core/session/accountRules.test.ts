import { describe, expect, it } from "vitest";
import { changePasswordSchema, resetPasswordSchema, signUpFieldErrors, signUpSchema } from "./formRules";
import { profileTab, versionedPhotoUrl } from "./profileTabs";
import { codeDigits, cooldownSecondsLeft } from "./verification";

const issues = (result: { success: boolean; error?: { issues: Array<{ path: PropertyKey[]; message: string }> } }) =>
  Object.fromEntries((result.error?.issues ?? []).map((issue) => [issue.path.join("."), issue.message]));

describe("sign-up fields", () => {
  const valid = { name: "Ana", email: "ana@zibo.test", password: "senha1234", confirm: "senha1234", terms: true };
  it.each<[string, Partial<typeof valid>, Record<string, string>]>([
    ["a valid form", {}, {}],
    ["a blank name", { name: "  " }, { name: "error_name_required" }],
    ["an address without a domain", { email: "ana@" }, { email: "error_email_invalid" }],
    ["a short password", { password: "a1", confirm: "a1" }, { password: "error_password_requirements" }],
    ["a password without digits", { password: "abcdefgh", confirm: "abcdefgh" }, { password: "error_password_requirements" }],
    ["a password without letters", { password: "12345678", confirm: "12345678" }, { password: "error_password_requirements" }],
    ["no confirmation", { confirm: "" }, { confirm: "error_confirm_password_required" }],
    ["a different confirmation", { confirm: "senha12345" }, { confirm: "error_different_password" }],
    ["terms not accepted", { terms: false }, { terms: "error_terms" }],
  ])("%s", (_label, change, expected) => expect(issues(signUpSchema.safeParse({ ...valid, ...change }))).toEqual(expected));

  it("reads the service's per-field errors", () => {
    expect(signUpFieldErrors({ fields: [{ field: "email", error: "Este e-mail já está em uso." }, { field: "email", error: "second" }] })).toEqual({
      email: "Este e-mail já está em uso.",
    });
    expect(signUpFieldErrors({ fields: [] })).toBeNull();
    expect(signUpFieldErrors("Erro")).toBeNull();
    expect(signUpFieldErrors(null)).toBeNull();
  });
});

describe("passwords", () => {
  it.each([
    ["Senha#123", {}],
    ["senha#123", { fresh: "erro_password_contain" }],
    ["SENHA#123", { fresh: "erro_password_contain" }],
    ["Senha1234", { fresh: "erro_password_contain" }],
    ["Senha# 123", { fresh: "erro_password_contain" }],
    ["Se#1", { fresh: "erro_password_contain" }],
  ])("profile password %s", (fresh, expected) => {
    expect(issues(changePasswordSchema.safeParse({ current: "x", fresh, confirm: fresh }))).toEqual(expected);
  });

  it("the profile confirmation must match, the current password is required", () => {
    expect(issues(changePasswordSchema.safeParse({ current: "", fresh: "Senha#123", confirm: "Senha#124" }))).toEqual({
      current: "current_password_required",
      confirm: "passwords_are_different",
    });
  });

  it("a reset password needs six characters, twice the same", () => {
    expect(resetPasswordSchema.safeParse({ password: "abcdef", confirm: "abcdef" }).success).toBe(true);
    expect(issues(resetPasswordSchema.safeParse({ password: "abcde", confirm: "abcdef" }))).toMatchObject({ password: "error_reset_password_length" });
    expect(issues(resetPasswordSchema.safeParse({ password: "abcdef", confirm: "abcdeg" }))).toEqual({ confirm: "error_different_password" });
  });
});

describe("the verification code", () => {
  it.each([
    ["123456", "123456"],
    ["12a3456", "123456"],
    [" 12 34 56 78", "123456"],
    ["abc", ""],
  ])("%j keeps %j", (input, kept) => expect(codeDigits(input)).toBe(kept));
});

describe("the resend cooldown", () => {
  const now = 1_000_000;
  it.each<[string, string | null, number]>([
    ["nothing stored", null, 0],
    ["junk", "soon", 0],
    ["an empty text", "", 0],
    ["expired", String(now - 1), 0],
    ["30 s ahead", String(now + 30_000), 30],
    ["a part second rounds up", String(now + 1_200), 2],
    ["further than a cooldown (not ours)", String(now + 3_600_000), 0],
  ])("%s", (_label, stored, seconds) => expect(cooldownSecondsLeft(stored, now)).toBe(seconds));
});

describe("profile tabs", () => {
  it.each([
    [null, "information"],
    ["security", "security"],
    ["preferencias", "notifications"],
    ["affiliates", "affiliates"],
    ["unknown", "information"],
  ])("%s → %s", (value, tab) => expect(profileTab(value)).toBe(tab));

  it("versions photo URLs and drops what is not a web address", () => {
    expect(versionedPhotoUrl("http://s/storage/a.png", 3)).toBe("http://s/storage/a.png?v=3");
    expect(versionedPhotoUrl("http://s/a.png?x=1", 3)).toBe("http://s/a.png?x=1&v=3");
    expect(versionedPhotoUrl("javascript:alert(1)", 3)).toBeNull();
    expect(versionedPhotoUrl("", 3)).toBeNull();
  });
});
