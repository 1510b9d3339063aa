import { describe, expect, it } from "vitest";
import type { Member } from "../../../enterprise/records";
import type { EnvironmentMember } from "../environmentRecords";
import { addableMembers, isLastOwner, mayActOnRow, offeredRoles } from "./memberRules";

const person = (id: number, email: string): Member => ({ user: { id, name: `P${id}`, email } });
const row = (id: number, role: string): EnvironmentMember => ({ user: { id, name: `P${id}`, email: `p${id}@zibo.test` }, role_environment: role });

describe("environment members", () => {
  it("offers the enterprise members not in yet, searched by e-mail", () => {
    const enterprise = [person(1, "ana@zibo.test"), person(2, "bruno@zibo.test"), person(3, "carla@zibo.test")];
    expect(addableMembers(enterprise, [row(1, "owner")], "").map((m) => m.user.id)).toEqual([2, 3]);
    expect(addableMembers(enterprise, [row(1, "owner")], " CARLA ").map((m) => m.user.id)).toEqual([3]);
  });

  it("offers the owner role only to owners", () => {
    expect(offeredRoles(true)).toEqual(["owner", "complete_access", "edit", "comment", "view"]);
    expect(offeredRoles(false)).toEqual(["complete_access", "edit", "comment", "view"]);
  });

  it.each([
    [[row(1, "owner"), row(2, "edit")], 1, true],
    [[row(1, "owner"), row(2, "Owner ")], 1, false],
    [[row(1, "owner"), row(2, "edit")], 2, false],
  ])("in %j, user %i is the last owner: %s", (members, userId, expected) => expect(isLastOwner(members, userId)).toBe(expected));

  it.each([
    [row(1, "owner"), { isOwner: false, canManage: true }, false],
    [row(1, "owner"), { isOwner: true, canManage: true }, true],
    [row(2, "edit"), { isOwner: false, canManage: true }, true],
    [row(2, "edit"), { isOwner: false, canManage: false }, false],
  ])("acting on %j with %j: %s", (member, rights, expected) => expect(mayActOnRow(member, rights)).toBe(expected));
});
