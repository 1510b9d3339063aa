import { describe, expect, it } from "vitest";
import type { ChatDetail } from "../chatRecords";
import { avatarStack, isActive, mailtoOf, participantRoleLabel, profileOf } from "./people";

const chat: ChatDetail = {
  id: 9,
  kind: "channel",
  participants: [
    { user: { id: 1, name: "Ana Dona", email: "ana@zibo.test" }, role: "owner" },
    { user: { id: 2, name: "Bruno" }, role: "admin", origin_enterprise: { name: "Parceira" } },
    null,
    { user: { id: 3, name: "Carla" }, role: "member" },
  ],
};

describe("participantRoleLabel", () => {
  it.each([
    ["owner", "Proprietário"],
    ["admin", "Administrador"],
    ["member", "Membro"],
    [undefined, "Membro"],
    ["guest", "Membro"],
  ])("%s is %s", (role, label) => expect(participantRoleLabel(role)).toBe(label));
});

describe("avatarStack", () => {
  it.each([
    { count: 2, shown: 2, more: 0 },
    { count: 3, shown: 3, more: 0 },
    { count: 7, shown: 3, more: 4 },
  ])("$count participants show $shown and +$more", ({ count, shown, more }) => {
    const stack = avatarStack(Array.from({ length: count }, (_, i) => ({ user: { id: i } })));
    expect([stack.shown.length, stack.more]).toEqual([shown, more]);
  });
});

describe("isActive", () => {
  const online = [{ id: "2", info: {} }];
  it.each([
    { case: "someone on the presence channel", id: 2, active: true },
    { case: "someone who is not", id: 3, active: false },
    { case: "the signed-in user, always", id: 1, active: true },
  ])("$case", ({ id, active }) => expect(isActive(id, online, 1)).toBe(active));
});

describe("profileOf", () => {
  it("joins the author with their participant entry and the enterprise's people", () => {
    const profile = profileOf({ id: 2, name: "Bruno", about: "Cuida das vendas." }, chat, { enterprisePeople: [{ id: 2, name: "Bruno", email: "bruno@zibo.test" }] });
    expect(profile).toMatchObject({ name: "Bruno", role: "Administrador", partner: "Parceira", email: "bruno@zibo.test", about: "Cuida das vendas.", isSelf: false });
  });

  it("takes the signed-in user's own record, and has no role outside the chat", () => {
    const own = { id: 1, name: "Ana Dona", about: "Fundadora" };
    expect(profileOf({ id: 1 }, chat, { ownUser: own })).toMatchObject({ name: "Ana Dona", role: "Proprietário", about: "Fundadora", email: "ana@zibo.test", isSelf: true });
    expect(profileOf({ id: 8, name: "Davi" }, chat)).toMatchObject({ name: "Davi", role: null, email: null, isSelf: false });
  });

  it("tells people apart by id only", () => {
    expect(profileOf({ name: "Bruno" }, chat)).toBeNull();
    expect(profileOf({ id: 3, name: "Bruno" }, chat)?.role).toBe("Membro");
  });
});

describe("mailtoOf", () => {
  it.each([
    ["ana@zibo.test", "mailto:ana@zibo.test"],
    ["ana@zibo.test?bcc=x@y.z", null],
    ["ana@zibo.test&subject=oi", null],
    ["javascript:alert(1)@x.y", null],
    ["sem arroba", null],
    [null, null],
  ])("%s gives %s", (email, link) => expect(mailtoOf(email)).toBe(link));
});
