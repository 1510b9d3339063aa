// Chat helpers shared by the message tests: finding a demo chat by name, building send forms.
import type { Api, SignedIn } from "./api";

export interface ChatSummary {
  id: number;
  name: string;
  unread_messages: number;
  ws_channel: { name: string };
}

export interface FileRecord {
  id: number;
  url: string;
  name: string;
  type: string;
  size: number;
  duration?: number;
}

export interface MessageRecord {
  id: number;
  chat_id: number;
  content: { text: string; medias: FileRecord[]; audio: FileRecord | null };
  author: { id: number; name: string } | null;
  parent: { id: number } | null;
  sent_at: string;
}

/** The chat of that name among those the person's directory lists, in the enterprise given. */
export async function chatNamed(api: Api, session: SignedIn, enterpriseUuid: string, name: string): Promise<ChatSummary> {
  const answer = await api.call<{ data: Record<string, ChatSummary[]> }>("GET", "/chats/directories", {
    token: session.token,
    headers: { "X-Enterprise-Id": enterpriseUuid },
  });
  const all = Object.values(answer.body.data).flatMap((group) => (Array.isArray(group) ? group : []));
  const chat = all.find((entry) => entry.name === name);
  if (!chat) throw new Error(`no chat named ${name}`);
  return chat;
}

export type FormFileEntry = [field: string, content: Blob, filename: string];

export function form(fields: Record<string, string | string[]>, files: FormFileEntry[] = []): FormData {
  const body = new FormData();
  for (const [name, value] of Object.entries(fields)) for (const one of Array.isArray(value) ? value : [value]) body.append(name, one);
  for (const [name, blob, filename] of files) body.append(name, blob, filename);
  return body;
}

/** The newest messages of a chat, oldest first. */
export async function newestMessages(api: Api, session: SignedIn, chatId: number): Promise<MessageRecord[]> {
  const answer = await api.call<{ data: { paginate: { data: MessageRecord[] } } }>("GET", `/chats/${chatId}/messages?per_page=50`, {
    token: session.token,
  });
  return answer.body.data.paginate.data;
}
