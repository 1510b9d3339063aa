import { describe, expect, it } from "vitest";
import type { Member } from "./records";
import { memberRowActions, removalFailure, roleCounts, sortedMembers, splitInvitations, teamPermissions } from "./memberRules";

const member = (id: number, role: string): Member => ({ role, user: { id, name: `P${id}`, email: `p${id}@zibo.test` } });

describe("the member list", () => {
  const list = [member(1, "member"), member(2, "owner"), member(3, "gerente"), member(4, "estagiário"), member(5, "manager")];

  it("sorts owners, managers, members, then anyone else, keeping the order within a role", () => {
    expect(sortedMembers(list).map((m) => m.user.id)).toEqual([2, 3, 5, 1, 4]);
  });

  it("leaves out the member being transferred and counts each role", () => {
    expect(sortedMembers(list, 3).map((m) => m.user.id)).toEqual([2, 5, 1, 4]);
    expect(roleCounts(list)).toEqual({ owner: 1, manager: 2, member: 1 });
  });

  it.each([
    [{ isMember: true, isOwner: false }, { canManage: false, canChangeRoles: false }],
    [{ isMember: false, isOwner: false }, { canManage: true, canChangeRoles: false }],
    [{ isMember: false, isOwner: true }, { canManage: true, canChangeRoles: true }],
  ])("gives %j these rights: %j", (flags, rights) => expect(teamPermissions(flags)).toEqual(rights));
});

describe("what a member row offers", () => {
  const owner = { isMember: false, isOwner: true };
  const manager = { isMember: false, isOwner: false };
  const plain = { isMember: true, isOwner: false };
  // The proprietor (user 1) is an owner; user 2 a second owner; 3 a manager; 4 a member.
  it.each<[string, Member, number, number, typeof owner, { canLeave: boolean; canRemove: boolean }]>([
    ["the proprietor cannot leave, even with another owner", member(1, "owner"), 1, 2, owner, { canLeave: false, canRemove: false }],
    ["the sole owner cannot leave", member(2, "owner"), 2, 1, owner, { canLeave: false, canRemove: false }],
    ["a second owner may leave", member(2, "owner"), 2, 2, owner, { canLeave: true, canRemove: false }],
    ["a member may leave", member(4, "member"), 4, 2, plain, { canLeave: true, canRemove: false }],
    ["nobody removes the proprietor", member(1, "owner"), 2, 2, owner, { canLeave: false, canRemove: false }],
    ["an owner removes a second owner", member(2, "owner"), 1, 2, owner, { canLeave: false, canRemove: true }],
    ["a manager does not remove an owner", member(2, "owner"), 3, 2, manager, { canLeave: false, canRemove: false }],
    ["a manager removes a member", member(4, "member"), 3, 2, manager, { canLeave: false, canRemove: true }],
    ["a member removes nobody", member(3, "manager"), 4, 2, plain, { canLeave: false, canRemove: false }],
  ])("%s", (_label, row, selfId, ownerCount, actor, expected) => {
    expect(memberRowActions(row, { selfId, proprietorId: 1, ownerCount, actor })).toEqual(expected);
  });
});

describe("a refused removal", () => {
  it.each([
    ["Este membro é responsável por alguns leads. É necessário realizar a transferência desses leads.", "has_leads"],
    [{ status: 422, message: "Ainda responsável por alguns leads do funil" }, "has_leads"],
    [{ status: 403, error: "O proprietário não pode ser removido da empresa." }, "owner"],
    [{ status: 403, message: "The owner cannot leave" }, "owner"],
    [{ status: 422, message: "O proprietário..." }, "other"],
    [{ status: 500, message: "Erro" }, "other"],
  ])("%j → %s", (failure, kind) => expect(removalFailure(failure)).toBe(kind));
});

describe("the invitations tab", () => {
  it("shows pending and expired, keeps cancelled and revoked in the history, and reads unknown as pending", () => {
    const { open, history } = splitInvitations([
      { uuid: "a", email: "a", status: "pending" },
      { uuid: "b", email: "b", status: "expired" },
      { uuid: "c", email: "c", status: "revoked" },
      { uuid: "d", email: "d", status: "accepted" },
      { uuid: "e", email: "e", status: "whatever" },
      { uuid: "f", email: "f", status: "cancelled" },
    ]);
    expect(open.map((i) => i.uuid)).toEqual(["a", "b", "e"]);
    expect(history.map((i) => i.uuid)).toEqual(["c", "f"]);
  });
});
