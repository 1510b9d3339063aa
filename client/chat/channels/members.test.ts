import { describe, expect, it } from "vitest";
import type { ChatParticipant } from "../chatRecords";
import { addableMembers, addedMessage, mayAddPeople, memberActions, memberGroups, myRoleIn, withoutMember, withRole } from "./members";

const ana: ChatParticipant = { user: { id: 1, name: "Ana Dona", email: "dona@zibo.test" }, role: "owner" };
const bruno: ChatParticipant = { user: { id: 2, name: "Bruno", email: "gerente@zibo.test" }, role: "admin" };
const carla: ChatParticipant = { user: { id: 3, name: "Carla", email: "membro@zibo.test" }, role: "member" };
const diego: ChatParticipant = { user: { id: 4, name: "Diego", email: "parceiro@outra.test" }, role: "member", is_external: true };

describe("channel members", () => {
  it("lists the own enterprise first and partners apart, searching names and e-mails", () => {
    expect(memberGroups([diego, ana, null, carla], "")).toEqual({ own: [ana, carla], partners: [diego] });
    expect(memberGroups([ana, bruno, carla, diego], "MEMBRO@")).toEqual({ own: [carla], partners: [] });
  });

  it.each([
    ["a member, by a manager", carla, 2, true, ["promote", "remove"]],
    ["an admin, by a manager", bruno, 1, true, ["demote", "remove"]],
    ["the owner", ana, 2, true, []],
    ["oneself", bruno, 2, true, []],
    ["anyone, by a plain member", carla, 4, false, []],
  ])("offers the right actions on %s", (_case, participant, me, canManage, expected) => {
    expect(memberActions(participant as ChatParticipant, me, canManage as boolean)).toEqual(expected);
  });

  it("knows the signed-in user's role, and nothing when they are not in", () => {
    expect(myRoleIn([ana, bruno], "2")).toBe("admin");
    expect(myRoleIn([ana, bruno], 9)).toBeNull();
  });

  it("offers only people outside the chat, never oneself", () => {
    const people = [{ id: 1, name: "Ana Dona" }, { id: 3, name: "Carla" }, { id: 5, name: "Eva" }, { id: 6, name: "Fábio" }];
    expect(addableMembers(people, [ana, carla], 1, "").map((p) => p.id)).toEqual([5, 6]);
    expect(addableMembers(people, [ana, carla], 1, "fáb").map((p) => p.id)).toEqual([6]);
  });

  it("applies role changes and removals to the cached participants", () => {
    expect(withRole([ana, carla], 3, "admin")[1]?.role).toBe("admin");
    expect(withRole([ana, carla], 3, { ...carla, role: "admin", status: "online" })[1]).toMatchObject({ role: "admin", status: "online" });
    expect(withoutMember([ana, carla], "3")).toEqual([ana]);
  });

  it.each([
    [1, "Membro adicionado"],
    [3, "3 membros adicionados"],
  ])("tells %i added as %j", (count, text) => {
    expect(addedMessage(count)).toBe(text);
  });
});

describe("bringing people into a channel", () => {
  const me = (extra: Partial<ChatParticipant> = {}): ChatParticipant => ({ user: { id: 1, name: "Eu" }, role: "member", ...extra });
  it.each<[string, "public" | "private", ChatParticipant[], boolean, boolean, string?]>([
    ["a participant of a public channel", "public", [me()], false, true],
    ["a participant of a private one", "private", [me()], false, false],
    ["a manager of a private one", "private", [me()], true, true],
    ["someone not in a public channel", "public", [], false, false],
    ["a partner's guest, even a manager's", "public", [me({ is_external: true })], true, false],
    ["nobody in a direct chat", "public", [me()], true, false, "direct"],
  ])("%s → %s", (_label, visibility, participants, canManage, expected, kind = "channel") => {
    expect(mayAddPeople({ kind, participants, settings: { visibility } }, 1, canManage)).toBe(expected);
  });
});
