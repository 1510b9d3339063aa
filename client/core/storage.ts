/**
 * The one place that touches browser storage. Reads and writes never throw: a storage that is
 * unavailable, full or holds garbage behaves as if the key were absent.
 */
export type StorageKind = "local" | "session";

function storageOf(kind: StorageKind): Storage | null {
  try {
    return kind === "local" ? window.localStorage : window.sessionStorage;
  } catch {
    return null;
  }
}

export function readText(kind: StorageKind, key: string): string | null {
  try {
    return storageOf(kind)?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

/** Parses a stored JSON value; "undefined", "null" and text that is not JSON count as absent. */
export function parseStoredJson<T>(raw: string | null): T | null {
  if (raw === null || raw === "undefined" || raw === "null") return null;
  try {
    const value: unknown = JSON.parse(raw);
    return value === null || value === undefined ? null : (value as T);
  } catch {
    return null;
  }
}

export function readJson<T>(kind: StorageKind, key: string): T | null {
  return parseStoredJson<T>(readText(kind, key));
}

export function writeText(kind: StorageKind, key: string, value: string): void {
  try {
    storageOf(kind)?.setItem(key, value);
  } catch {
    // Quota or privacy mode: the value is simply not remembered.
  }
}

export function writeJson(kind: StorageKind, key: string, value: unknown): void {
  writeText(kind, key, JSON.stringify(value));
}

export function removeKey(kind: StorageKind, key: string): void {
  try {
    storageOf(kind)?.removeItem(key);
  } catch {
    // Nothing to do: an unreachable storage holds nothing we could remove.
  }
}

export function clearStorage(kind: StorageKind): void {
  try {
    storageOf(kind)?.clear();
  } catch {
    // As above.
  }
}

/** Keys of a storage that begin with a prefix (used to drop families of per-view keys). */
export function keysWithPrefix(kind: StorageKind, prefix: string): string[] {
  try {
    const storage = storageOf(kind);
    if (!storage) return [];
    const keys: string[] = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key !== null && key.startsWith(prefix)) keys.push(key);
    }
    return keys;
  } catch {
    return [];
  }
}
