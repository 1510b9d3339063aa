/**
 * The install id: a random UUID kept in the shell's settings store under `install_id` and sent
 * with every update check. It is read once per page load; when the store fails, a fresh id serves
 * this page only.
 */

export const INSTALL_ID_KEY = "install_id";
export const SETTINGS_STORE_FILE = "zibo-app.json";

export interface SettingsStoreAccess {
  load(path: string, autoSave: boolean): Promise<number>;
  get(rid: number, key: string): Promise<{ value: unknown; exists: boolean }>;
  set(rid: number, key: string, value: unknown): Promise<void>;
  save(rid: number): Promise<void>;
}

/** A version-4 UUID; `crypto.randomUUID` needs a secure context, random values do not. */
export function randomUuid(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6]! & 0x0f) | 0x40;
  bytes[8] = (bytes[8]! & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export async function readOrCreateInstallId(store: SettingsStoreAccess, makeId: () => string = randomUuid): Promise<string> {
  try {
    const rid = await store.load(SETTINGS_STORE_FILE, true);
    const stored = await store.get(rid, INSTALL_ID_KEY);
    if (stored.exists && typeof stored.value === "string" && stored.value !== "") {
      console.log("[installId] reusando id persistido");
      return stored.value;
    }
    const id = makeId();
    await store.set(rid, INSTALL_ID_KEY, id);
    await store.save(rid);
    console.log("[installId] novo id gerado e persistido");
    return id;
  } catch (failure) {
    console.error("[installId] plugin-store falhou, usando id em memoria", failure);
    return makeId();
  }
}

/** Reads the id at the first call and answers the same promise afterwards. */
export function installIdOnce(store: SettingsStoreAccess): () => Promise<string> {
  let pending: Promise<string> | null = null;
  return () => (pending ??= readOrCreateInstallId(store));
}
