import { describe, expect, it } from "vitest";
import type { Member } from "./records";
import { removalFailure, roleCounts, sortedMembers, splitInvitations, teamPermissions } from "./memberRules";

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
