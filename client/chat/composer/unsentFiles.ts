import type { KeptClip } from "./sendRequest";

/**
 * What a chat's composer holds besides its text, kept for the page's life so that switching to
 * another chat and back keeps the attachments and clips (browsers cannot keep files in storage).
 * Keys name the user too, so whoever signs in next on the same page never sees them.
 */
export interface UnsentFiles {
  files: File[];
  clips: KeptClip[];
}

const held = new Map<string, UnsentFiles>();

export const unsentFiles = {
  take(key: string): UnsentFiles {
    return held.get(key) ?? { files: [], clips: [] };
  },
  keep(key: string, unsent: UnsentFiles): void {
    if (unsent.files.length === 0 && unsent.clips.length === 0) held.delete(key);
    else held.set(key, unsent);
  },
  clear(): void {
    held.clear();
  },
};
