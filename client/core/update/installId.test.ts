import { afterEach, describe, expect, it, vi } from "vitest";
import { installIdOnce, randomUuid, readOrCreateInstallId, type SettingsStoreAccess } from "./installId";

function memoryStore(initial: Record<string, unknown> = {}) {
  const content = { ...initial };
  const store: SettingsStoreAccess & { content: Record<string, unknown>; saves: number } = {
    content,
    saves: 0,
    load: vi.fn(async () => 1),
    get: async (_rid, key) => ({ value: content[key] ?? null, exists: key in content }),
    set: async (_rid, key, value) => {
      content[key] = value;
    },
    save: async () => {
      store.saves += 1;
    },
  };
  return store;
}

afterEach(() => vi.restoreAllMocks());

describe("install id", () => {
  it("reuses the stored id", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const store = memoryStore({ install_id: "stored-id" });
    expect(await readOrCreateInstallId(store, () => "new-id")).toBe("stored-id");
    expect(store.saves).toBe(0);
    expect(log).toHaveBeenCalledWith("[installId] reusando id persistido");
  });

  it("creates, stores and saves a new id on the first start", async () => {
    const log = vi.spyOn(console, "log").mockImplementation(() => {});
    const store = memoryStore();
    expect(await readOrCreateInstallId(store, () => "new-id")).toBe("new-id");
    expect(store.content).toEqual({ install_id: "new-id" });
    expect(store.saves).toBe(1);
    expect(store.load).toHaveBeenCalledWith("zibo-app.json", true);
    expect(log).toHaveBeenCalledWith("[installId] novo id gerado e persistido");
  });

  it("uses an id for this page only when the store fails", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const failure = new Error("no store");
    const store = { ...memoryStore(), load: async () => Promise.reject(failure) };
    expect(await readOrCreateInstallId(store, () => "page-id")).toBe("page-id");
    expect(error).toHaveBeenCalledWith("[installId] plugin-store falhou, usando id em memoria", failure);
  });

  it("is read once per page", async () => {
    vi.spyOn(console, "log").mockImplementation(() => {});
    const store = memoryStore();
    const get = installIdOnce(store);
    const [a, b] = await Promise.all([get(), get()]);
    expect(a).toBe(b);
    expect(store.load).toHaveBeenCalledTimes(1);
  });

  it("makes version-4 UUIDs without randomUUID", () => {
    Object.defineProperty(crypto, "randomUUID", { value: undefined, configurable: true });
    try {
      expect(randomUuid()).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    } finally {
      delete (crypto as { randomUUID?: unknown }).randomUUID;
    }
  });
});
