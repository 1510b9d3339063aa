import { describe, expect, it } from "vitest";
import { translationsIn } from "../../shared/translationHarness";
import type { Message } from "./messageRecords";
import { reactionTooltip, systemLine, webhookCardOf } from "./messageText";

const systemHook = (text: string): Message => ({
  id: 1,
  content: { text },
  system: { kind: "webhook", webhook_source: "pipeline", webhook_event: "deploy", webhook_type: "release", webhook_status: "success" },
});

describe("webhookCardOf", () => {
  it.each([
    { case: "a bold run, a check mark and words", text: "**Deploy concluído** ✅ versão 2.3 publicada", title: "Deploy concluído", message: "versão 2.3 publicada" },
    { case: "only the first bold run is the title", text: "**Falha** ❌ **etapa** testes", title: "Falha", message: "**etapa** testes" },
    { case: "a warning sign with its variation selector", text: "**Atenção** ⚠️ disco quase cheio", title: "Atenção", message: "disco quase cheio" },
    { case: "an emoji joined with a zero-width joiner", text: "**Build** 👩‍💻 pronto", title: "Build", message: "pronto" },
    { case: "the information sign", text: "ℹ Nada mudou", title: undefined, message: "Nada mudou" },
    { case: "no bold run and no marks", text: "Pipeline terminou", title: undefined, message: "Pipeline terminou" },
    { case: "emoji inside the message stay", text: "**Ok** tudo certo 🎉 hoje", title: "Ok", message: "tudo certo 🎉 hoje" },
  ])("builds the card from the text: $case", ({ text, title, message }) => {
    const card = webhookCardOf(systemHook(text));
    expect(card.title).toBe(title);
    expect(card.message).toBe(message);
  });

  it("takes the webhook fields of the system part", () => {
    expect(webhookCardOf(systemHook("x"))).toMatchObject({ source: "pipeline", event: "deploy", type: "release", status: "success" });
  });

  it("uses the message's own card data when it has one", () => {
    const card = { source: "ci", title: "Pronto", message: "Tudo certo", meta: { branch: "main" } };
    expect(webhookCardOf({ id: 2, content: { text: "**Outro** texto", webhook: card } })).toBe(card);
  });
});

describe("reaction tooltips", () => {
  const people = (...names: string[]) => names.map((name, index) => ({ id: index + 1, name }));
  it.each([
    ["just the user", people("Ana"), "Você reagiu com 👍", "You reacted with 👍"],
    ["someone else", [{ id: 2, name: "Bruno" }], "Bruno reagiu com 👍", "Bruno reacted with 👍"],
    ["two", people("Ana", "Bruno"), "Você e Bruno reagiram com 👍", "You and Bruno reacted with 👍"],
    ["five", people("Ana", "Bruno", "Carla", "Davi", "Eva"), "Você, Bruno, Carla, Davi e Eva reagiram com 👍", "You, Bruno, Carla, Davi and Eva reacted with 👍"],
    ["seven", people("Ana", "Bruno", "Carla", "Davi", "Eva", "Fábio", "Gil"), "Você, Bruno, Carla, Davi e mais 3 reagiram com 👍", "You, Bruno, Carla, Davi and 3 more reacted with 👍"],
  ])("name %s in both languages", (_, users, portuguese, english) => {
    expect(reactionTooltip(users, "👍", 1, translationsIn("pt-BR").t)).toBe(portuguese);
    expect(reactionTooltip(users, "👍", 1, translationsIn("en").t)).toBe(english);
  });
});

describe("system lines", () => {
  const line = (system: Message["system"], language: "pt-BR" | "en", author: string | null = "Ana") =>
    systemLine({ id: 1, author: author ? { id: 1, name: author } : null, system }, translationsIn(language).t);
  it.each([
    [{ kind: "member_added", target: { name: "Bruno" } }, "Ana adicionou Bruno ao canal", "Ana added Bruno to the channel"],
    [{ kind: "member_removed", target: { name: "Bruno" } }, "Ana removeu Bruno do canal", "Ana removed Bruno from the channel"],
    [{ kind: "chat_renamed", new_value: "vendas" }, 'Ana renomeou o canal para "vendas"', 'Ana renamed the channel to "vendas"'],
    [{ kind: "chat_description_updated" }, "Ana atualizou a descrição do canal", "Ana updated the channel's description"],
    [{ kind: "chat_visibility_updated", new_value: "PRIVATE" }, "Ana mudou a visibilidade para privado", "Ana changed the visibility to private"],
    [{ kind: "chat_visibility_updated", new_value: "public" }, "Ana mudou a visibilidade para público", "Ana changed the visibility to public"],
  ])("%o", (system, portuguese, english) => {
    expect([line(system, "pt-BR"), line(system, "en")]).toEqual([portuguese, english]);
  });

  it("reads a missing actor or target as someone, and says nothing of unknown kinds", () => {
    expect(line({ kind: "member_added" }, "pt-BR", null)).toBe("Alguém adicionou Alguém ao canal");
    expect(line({ kind: "member_added" }, "en", null)).toBe("Someone added Someone to the channel");
    expect(line({ kind: "pinned" }, "en")).toBeNull();
  });
});
