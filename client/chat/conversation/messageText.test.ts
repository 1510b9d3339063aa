import { describe, expect, it } from "vitest";
import type { Message } from "./messageRecords";
import { webhookCardOf } from "./messageText";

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
