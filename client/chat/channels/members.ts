import type { ChatDetail, ChatParticipant, ChatPerson } from "../chatRecords";

/** The members list of a channel's settings: labels, order, search and what one may do to whom. */

export type ChannelRole = "owner" | "admin" | "member";

export function roleOf(participant: ChatParticipant | null | undefined): ChannelRole {
  return participant?.role === "owner" || participant?.role === "admin" ? participant.role : "member";
}

export const ROLE_LABELS: Record<ChannelRole, string> = { owner: "Dono", admin: "Admin", member: "Membro" };

const sameId = (a: unknown, b: unknown) => a !== undefined && a !== null && String(a) === String(b);

function matches(person: ChatPerson | null | undefined, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (needle === "") return true;
  return (person?.name ?? "").toLowerCase().includes(needle) || (person?.email ?? "").toLowerCase().includes(needle);
}

/** Participants matching the search: the own enterprise first, then partner participants. */
export function memberGroups(participants: Array<ChatParticipant | null> | undefined, search: string) {
  const found = (participants ?? []).filter((p): p is ChatParticipant => p !== null && matches(p.user, search));
  return { own: found.filter((p) => !p.is_external), partners: found.filter((p) => p.is_external === true) };
}

export function myRoleIn(participants: Array<ChatParticipant | null> | undefined, myId: unknown): ChannelRole | null {
  const mine = (participants ?? []).find((p) => p && sameId(p.user?.id, myId));
  return mine ? roleOf(mine) : null;
}

/**
 * Whether the user may bring people into the channel: its managers, and in a public channel any
 * participant of its own enterprise (anyone there could join it anyway); a partner's guest never.
 */
export function mayAddPeople(chat: Pick<ChatDetail, "kind" | "participants" | "settings">, myId: unknown, canManage: boolean): boolean {
  if (chat.kind !== "channel") return false;
  const mine = (chat.participants ?? []).find((p) => p && sameId(p.user?.id, myId));
  if (mine?.is_external) return false;
  return canManage || (mine !== undefined && chat.settings?.visibility !== "private");
}

export type MemberAction = "promote" | "demote" | "remove";

/** What the signed-in manager may do to a participant: nothing to themselves or to the owner. */
export function memberActions(participant: ChatParticipant, myId: unknown, canManage: boolean): MemberAction[] {
  if (!canManage || sameId(participant.user?.id, myId)) return [];
  const role = roleOf(participant);
  if (role === "owner") return [];
  return [role === "admin" ? "demote" : "promote", "remove"];
}

/** People who may be added: not in the chat yet and not the signed-in user, matching the search. */
export function addableMembers<P extends ChatPerson>(people: P[], participants: Array<ChatParticipant | null> | undefined, myId: unknown, search: string): P[] {
  const inChat = new Set((participants ?? []).flatMap((p) => (p?.user?.id !== undefined ? [String(p.user.id)] : [])));
  return people.filter((person) => person.id !== undefined && !inChat.has(String(person.id)) && !sameId(person.id, myId) && matches(person, search));
}

export function addedMessage(count: number): string {
  return count === 1 ? "Membro adicionado" : `${count} membros adicionados`;
}

/** The cached detail's participants after a change. */
export function withRole(participants: Array<ChatParticipant | null> | undefined, userId: unknown, next: ChatParticipant | ChannelRole) {
  return (participants ?? []).map((p) => {
    if (!p || !sameId(p.user?.id, userId)) return p;
    return typeof next === "string" ? { ...p, role: next } : { ...p, ...next };
  });
}

export function withoutMember(participants: Array<ChatParticipant | null> | undefined, userId: unknown) {
  return (participants ?? []).filter((p) => !p || !sameId(p.user?.id, userId));
}
