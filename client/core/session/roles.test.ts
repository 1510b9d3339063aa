import { describe, expect, it } from "vitest";
import { isEnterpriseOwner, roleFlags } from "./roles";

describe("role flags", () => {
  it.each([
    ["member", { isMember: true, isAdmin: false, isManager: false }],
    ["Membro", { isMember: true, isAdmin: false, isManager: false }],
    [{ role_name: "member_alt" }, { isMember: true, isAdmin: false, isManager: false }],
    ["admin", { isMember: false, isAdmin: true, isManager: false }],
    [{ role_name: "Proprietário" }, { isMember: false, isAdmin: true, isManager: false }],
    ["PROPRIETARIO", { isMember: false, isAdmin: true, isManager: false }],
    ["owner", { isMember: false, isAdmin: true, isManager: false }],
    [{ role_name: "Gerente" }, { isMember: false, isAdmin: false, isManager: true }],
    ["manager", { isMember: false, isAdmin: false, isManager: true }],
    ["guest", { isMember: false, isAdmin: false, isManager: false }],
    [{ name: "owner" }, { isMember: false, isAdmin: false, isManager: false }],
    [null, { isMember: false, isAdmin: false, isManager: false }],
  ])("%j", (role, flags) => expect(roleFlags(role)).toEqual(flags));
});

describe("the owner test", () => {
  const user = { id: 7 };
  it.each([
    ["an admin role", "admin", { user_id: 1 }, true],
    ["the enterprise's owner without a role", null, { user_id: 7 }, true],
    ["a manager who does not own it", "gerente", { user_id: 1 }, false],
    ["a member without an enterprise", "member", null, false],
    ["no role and no owner id", null, {}, false],
  ])("%s", (_label, role, enterprise, expected) => expect(isEnterpriseOwner(role, enterprise, user)).toBe(expected));
});
