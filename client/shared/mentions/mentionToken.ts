import type { MentionEntry } from "./mentionTypes";

/**
 * A mention in the editable area is a non-editable span that carries who is mentioned and an
 * instance id of its own, so two mentions of the same person stay two entries.
 */
export interface MentionTokenData {
  userId: number | string;
  name: string;
  instanceId: string;
}

const USER_ID = "mentionUserId";
const ID_KIND = "mentionIdKind";
const NAME = "mentionName";
const INSTANCE = "mentionInstance";

const ALPHABET = "abcdefghijklmnopqrstuvwxyz0123456789";

export function randomInstanceId(length = 10): string {
  const bytes = new Uint8Array(length);
  crypto.getRandomValues(bytes);
  let id = "";
  for (const byte of bytes) id += ALPHABET[byte % ALPHABET.length];
  return id;
}

export function createMentionToken(doc: Document, data: MentionTokenData): HTMLSpanElement {
  const token = doc.createElement("span");
  token.setAttribute("contenteditable", "false");
  token.dataset[USER_ID] = String(data.userId);
  token.dataset[ID_KIND] = typeof data.userId === "number" ? "number" : "string";
  token.dataset[NAME] = data.name;
  token.dataset[INSTANCE] = data.instanceId;
  token.className = "rounded bg-violet-100 px-0.5 font-medium text-violet-800 dark:bg-violet-900 dark:text-violet-100";
  token.textContent = `@${data.name}`;
  return token;
}

export function readMentionToken(node: Node): MentionTokenData | null {
  if (node.nodeType !== Node.ELEMENT_NODE) return null;
  const { dataset } = node as HTMLElement;
  const userId = dataset[USER_ID];
  const name = dataset[NAME];
  const instanceId = dataset[INSTANCE];
  if (userId === undefined || name === undefined || instanceId === undefined) return null;
  const numeric = dataset[ID_KIND] === "number" && /^\d+$/.test(userId);
  return { userId: numeric ? Number(userId) : userId, name, instanceId };
}

/** The mentions of an area, in document order. */
export function mentionsIn(root: ParentNode): MentionEntry[] {
  const entries: MentionEntry[] = [];
  for (const element of root.querySelectorAll("[data-mention-instance]")) {
    const token = readMentionToken(element);
    if (token) entries.push({ type: "mention", value: token.name, user_id: token.userId, id: token.instanceId });
  }
  return entries;
}
