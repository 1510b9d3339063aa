import i18next from "i18next";
import { afterEach, describe, expect, it, vi } from "vitest";
import { followLanguageInShell } from "./i18n";

afterEach(() => {
  delete window.__ZIBO_BRIDGE__;
});

describe("the shell's own texts", () => {
  it("hear the interface language at start and on every change", async () => {
    const invoke = vi.fn(async () => null);
    window.__ZIBO_BRIDGE__ = { invoke, listen: async () => () => {} };
    const instance = i18next.createInstance();
    followLanguageInShell(instance);
    await instance.init({ lng: "pt-BR", resources: {} });
    await instance.changeLanguage("en");
    expect(invoke.mock.calls).toEqual([
      ["plugin:event|emit", { event: "app-language-changed", payload: "pt-BR" }],
      ["plugin:event|emit", { event: "app-language-changed", payload: "en" }],
    ]);
  });
});
