import { describe, expect, it } from "vitest";
import type { ChatSummary } from "../chatRecords";
import { partnerGroup, partnerPeopleOf, type PartnerPerson } from "./partnerPeople";

const partner = { name: "Alfa", photo: null, color: null };

describe("the partners' people of a directory answer", () => {
  it("keeps well-formed people with their enterprise and leaves the rest out", () => {
    const list = {
      external_people: [
        { id: 7, name: "Xavier", email: "x@alfa.test", profile_photo_path: "http://127.0.0.1/x.png", is_invitee: true, origin_enterprise: { name: "Alfa", color: 3 } },
        { id: 8, name: "Yara", external_with: { name: "Beta" } },
        { id: "", name: "sem id" },
        { id: 9 },
        "Zé",
        null,
      ],
    };
    expect(partnerPeopleOf(list)).toEqual([
      { id: 7, name: "Xavier", email: "x@alfa.test", profile_picture: "http://127.0.0.1/x.png", is_invitee: true, origin_enterprise: { name: "Alfa", photo: null, color: null } },
      { id: 8, name: "Yara", is_invitee: false, origin_enterprise: { name: "Beta", photo: null, color: null } },
    ]);
  });

  it.each([undefined, null, {}, { external_people: "todos" }, []])("reads %j as nobody", (list) => {
    expect(partnerPeopleOf(list)).toEqual([]);
  });
});

describe("the people directory's Zibo Connect group", () => {
  const person = (id: number, name: string): PartnerPerson => ({ id, name, is_invitee: true, origin_enterprise: partner });
  const direct = (id: number, name: string, userId: number, external = true): ChatSummary => ({ id, kind: "direct", name, user: { id: userId }, is_external: external });

  it("lists the chats with partner people and those without a chat yet once each, together by name", () => {
    const rows = [direct(1, "Érico", 20), direct(2, "Carla", 21, false), direct(3, "Zuleica", 22)];
    const people = [person(20, "Érico"), person(23, "Bia"), person(24, "Fábio")];
    expect(partnerGroup(rows, people).map((entry) => (entry.kind === "chat" ? `chat ${entry.chat.name}` : `person ${entry.person.name}`))).toEqual([
      "person Bia",
      "chat Érico",
      "person Fábio",
      "chat Zuleica",
    ]);
  });
});
