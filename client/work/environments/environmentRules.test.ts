import { describe, expect, it, vi } from "vitest";
import type { Environment } from "./environmentRecords";
import {
  canManageEnvironment,
  canonicalRole,
  cardPanelSize,
  environmentFromAnswer,
  fieldViewOption,
  hasMinPermission,
  hasPermission,
  passesGate,
  resolutionFailureOf,
  withFieldViewOption,
} from "./environmentRules";

const env = (role: string | null, extra: Partial<Environment> = {}): Environment => ({
  id: 1,
  uuid: "u",
  name: "Produto",
  ...(role === null ? {} : { user_permission: { role_environment: role } }),
  ...extra,
});

describe("roles", () => {
  it.each([
    ["owner", "owner"],
    [" Owner ", "owner"],
    ["COMPLETE_ACCESS", "complete_access"],
    ["edit", "edit"],
    ["comment", "comment"],
    ["view", "view"],
    ["admin", "view"],
    ["", "view"],
    [null, "view"],
  ])("%j is %s", (value, role) => expect(canonicalRole(value)).toBe(role));

  it("warns once per distinct value it does not know", () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    canonicalRole("chefe");
    canonicalRole("chefe");
    canonicalRole("boss");
    expect(warn).toHaveBeenCalledTimes(2);
    expect(warn.mock.calls[0]![0]).toContain('non-canonical role_environment "chefe" — treating as VIEW');
    warn.mockRestore();
  });

  it.each<[string | null, unknown, "owner" | "complete_access" | "edit" | "comment" | "view", boolean]>([
    ["edit", null, "edit", true],
    ["edit", null, "complete_access", false],
    ["comment", null, "view", true],
    ["view", { role_name: "Gerente" }, "owner", true],
    ["view", { role_name: "proprietário" }, "complete_access", true],
    ["view", { role_name: "Membro" }, "comment", false],
    // Without a membership nothing passes, enterprise role or not.
    [null, { role_name: "Proprietário" }, "view", false],
  ])("%s with session role %j: at least %s → %s", (role, sessionRole, min, expected) => {
    expect(hasMinPermission({ environment: env(role), sessionRole }, min)).toBe(expected);
  });

  it("never bypasses an exact role check, and gates on roles, then a minimum, then complete access", () => {
    const manager = { environment: env("view"), sessionRole: { role_name: "Gerente" } };
    expect(hasPermission(manager, "owner")).toBe(false);
    expect(canManageEnvironment(manager)).toBe(true);
    const commenter = { environment: env("comment"), sessionRole: null };
    expect(passesGate(commenter, { roles: ["comment"] })).toBe(true);
    expect(passesGate(commenter, { min: "edit" })).toBe(false);
    expect(passesGate(commenter, {})).toBe(false);
    expect(passesGate({ environment: env("complete_access"), sessionRole: null }, {})).toBe(true);
    expect(passesGate({ environment: null, sessionRole: null }, { min: "view" })).toBe(false);
  });
});

describe("a resolution answer", () => {
  const record = { id: 7, uuid: "abc", name: "Produto" };
  it.each<[string, unknown, number | null]>([
    ["an array", [record], 7],
    ["environment as an array", { environment: [record] }, 7],
    ["environment wrapping environment", { environment: { environment: record } }, 7],
    ["environment itself", { environment: record }, 7],
    ["element 0 of an object", { 0: record }, 7],
    ["a record without a numeric id", { environment: { ...record, id: "7" } }, null],
    ["a record with a blank uuid", [{ ...record, uuid: "  " }], null],
    ["nothing", null, null],
  ])("from %s", (_label, answer, id) => expect(environmentFromAnswer(answer)?.id ?? null).toBe(id));

  it("takes the breadcrumb from the top, else the member, and resolves the preferences", () => {
    const crumb = [{ id: 2, name: "Pasta", type: "FOLDER" }];
    expect(environmentFromAnswer({ breadcrumb: crumb, environment: record })?.breadcrumb).toEqual(crumb);
    expect(environmentFromAnswer({ environment: { ...record, breadcrumb: crumb } })?.breadcrumb).toEqual(crumb);
    expect(environmentFromAnswer([record])?.card_painel_size).toBe("sidebar");
  });

  it.each<[Partial<Environment>, string]>([
    [{ card_painel_size: "modal", user_preferences: { card_painel_size: "full" } }, "modal"],
    [{ user_preferences: { card_painel_size: "full" }, user_permission: { card_painel_size: "modal" } }, "full"],
    [{ user_permission: { card_painel_size: "modal" } }, "modal"],
    [{ user_preferences: { card_painel_size: "giant" } }, "sidebar"],
  ])("panel size %j → %s", (extra, size) => expect(cardPanelSize(env("edit", extra))).toBe(size));

  it.each([
    [403, "forbidden"],
    [400, "invalid"],
    [404, "invalid"],
    [422, "invalid"],
    [500, "unknown"],
    [undefined, "unknown"],
  ] as const)("a %s failure is %s", (status, reason) => expect(resolutionFailureOf(status)).toBe(reason));
});

describe("field visibility", () => {
  it("reads fields before the older list, and absent as both", () => {
    const record = env("edit", { fields: { native_fields: [{ key: "email", view_option: "CARD" }] }, fields_visibility: [{ field: "email", view_option: "NONE" }, { field: "phone", view_option: "DETAIL" }] });
    expect(fieldViewOption(record, "email")).toBe("CARD");
    expect(fieldViewOption(record, "phone")).toBe("DETAIL");
    expect(fieldViewOption(record, "description")).toBe("BOTH");
  });

  it("changes a known field in place and appends an unknown one to the native fields", () => {
    const record = env("edit", { fields: { native_fields: [{ key: "email", label: "E-mail", view_option: "BOTH" }], custom_fields: [{ key: "12", view_option: "BOTH" }] } });
    expect(withFieldViewOption(record, "12", "NONE").fields?.custom_fields).toEqual([{ key: "12", view_option: "NONE" }]);
    expect(withFieldViewOption(record, "phone", "CARD").fields?.native_fields).toEqual([
      { key: "email", label: "E-mail", view_option: "BOTH" },
      { key: "phone", label: "phone", view_option: "CARD" },
    ]);
  });
});
