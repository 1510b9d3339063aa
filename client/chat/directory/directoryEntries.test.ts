import { describe, expect, it } from "vitest";
import { translationsIn } from "../../shared/translationHarness";
import { directoryEntries, membersLabel, peopleWithoutDirectChat } from "./directoryEntries";

describe("a directory page's rows", () => {
  const list = {
    favorites: [{ id: 1, kind: "direct", name: "Érica" }],
    directs: [{ id: 1, kind: "direct", name: "duplicate" }, { id: 2, kind: "direct", name: "Bruno" }],
    channel: [
      { id: 3, kind: "channel", name: "zeta" },
      { id: 4, kind: "enterprise", name: "ágora" },
      { id: 5, kind: "channel", name: "parceiros", is_shared: true, enterprises: [{ id: 7 }] },
    ],
    environments: [{ id: 6, kind: "environment", name: "Vendas" }],
  };

  it.each([
    ["people", ["Bruno", "Érica"]],
    ["channels", ["ágora", "zeta"]],
    ["environments", ["Vendas"]],
    ["connections", ["parceiros"]],
  ] as const)("%s lists its kind once, by name in Portuguese order", (variant, names) => {
    expect(directoryEntries(list, {}, variant).map((chat) => chat.name)).toEqual(names);
  });

  it("shows the registry's copy of a chat over the directory's", () => {
    expect(directoryEntries(list, { "2": { id: 2, kind: "direct", name: "Bruno", unread_messages: 4 } }, "people")[0]).toMatchObject({ unread_messages: 4 });
  });
});

describe("people to start a conversation with", () => {
  it("leaves out oneself and those one already has a direct chat with", () => {
    const people = [{ id: 1, name: "Eu" }, { id: 2, name: "Zé" }, { id: 3, name: "Ana" }, { id: 4, name: "Bia" }];
    const directs = [{ id: 10, kind: "direct", name: "Bia", user: { id: 4 } }];
    expect(peopleWithoutDirectChat(people, directs, 1).map((person) => person.name)).toEqual(["Ana", "Zé"]);
  });

  it.each([
    ["pt-BR", ["0 membro", "1 membro", "3 membros", "0 membro"]],
    ["en", ["0 members", "1 member", "3 members", "0 members"]],
  ] as const)("counts members in %s", (language, labels) => {
    const { t } = translationsIn(language);
    expect([membersLabel(0, t), membersLabel(1, t), membersLabel(3, t), membersLabel(undefined, t)]).toEqual(labels);
  });
});
