import type { ChatPerson, ChatSummary, PartnerEnterprise } from "../chatRecords";

/** Someone of a partner enterprise the user may reach (Zibo Connect), as the directory answer lists them. */
export interface PartnerPerson extends ChatPerson {
  id: number | string;
  origin_enterprise: PartnerEnterprise | null;
  /** Shared with the user's enterprise, so that its channels may take them in. */
  is_invitee: boolean;
}

/** One row of the people directory's "Zibo Connect" group. */
export type PartnerEntry = { kind: "chat"; chat: ChatSummary } | { kind: "person"; person: PartnerPerson };

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);
const textOf = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);

function enterpriseOf(value: unknown): PartnerEnterprise | null {
  if (!isRecord(value)) return null;
  const name = textOf(value.name);
  return name === undefined ? null : { name, photo: textOf(value.photo) ?? null, color: textOf(value.color) ?? null };
}

function partnerPersonOf(value: unknown): PartnerPerson | null {
  if (!isRecord(value)) return null;
  const { id } = value;
  const name = textOf(value.name);
  if (!((typeof id === "number" && Number.isFinite(id)) || (typeof id === "string" && id !== "")) || name === undefined) return null;
  const email = textOf(value.email);
  const picture = textOf(value.profile_picture) ?? textOf(value.profile_photo_path);
  return {
    id,
    name,
    ...(email !== undefined ? { email } : {}),
    ...(picture !== undefined ? { profile_picture: picture } : {}),
    origin_enterprise: enterpriseOf(value.origin_enterprise ?? value.external_with),
    is_invitee: value.is_invitee === true,
  };
}

/** The `external_people` of a directory answer, each field checked; malformed entries are left out. */
export function partnerPeopleOf(list: unknown): PartnerPerson[] {
  const people = isRecord(list) ? list.external_people : undefined;
  return Array.isArray(people) ? people.flatMap((entry) => partnerPersonOf(entry) ?? []) : [];
}

const collator = new Intl.Collator("pt-BR");

/**
 * The people directory's "Zibo Connect" group: the direct chats with partner people, and the partner
 * people the user has no direct chat with yet, together by name in Brazilian Portuguese order.
 */
export function partnerGroup(rows: ChatSummary[], people: PartnerPerson[]): PartnerEntry[] {
  const chats = rows.filter((chat) => chat.kind === "direct" && chat.is_external === true);
  const withChat = new Set(chats.flatMap((chat) => (chat.user?.id !== undefined && chat.user.id !== null ? [String(chat.user.id)] : [])));
  const entries: PartnerEntry[] = [
    ...chats.map((chat) => ({ kind: "chat" as const, chat })),
    ...people.filter((person) => !withChat.has(String(person.id))).map((person) => ({ kind: "person" as const, person })),
  ];
  const nameOf = (entry: PartnerEntry) => (entry.kind === "chat" ? entry.chat.name : entry.person.name) ?? "";
  return entries.sort((a, b) => collator.compare(nameOf(a), nameOf(b)));
}
