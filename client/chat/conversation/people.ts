import type { UserRecord } from "../../core/records";
import type { PresenceMember } from "../../core/realtime/subscriptions";
import type { ChatDetail, ChatParticipant, ChatPerson } from "../chatRecords";

/** The people of a conversation as its header and the profile panel show them. */

const sameId = (a: unknown, b: unknown) => a !== undefined && a !== null && a !== "" && String(a) === String(b);

const ROLE_LABELS: Record<string, string> = { owner: "Proprietário", admin: "Administrador", member: "Membro" };

/** A participant's role in the chat, as the header's list names it; anything unknown is a member. */
export function participantRoleLabel(role: string | undefined): string {
  return ROLE_LABELS[role ?? ""] ?? ROLE_LABELS.member!;
}

export function participantsOf(chat: ChatDetail): ChatParticipant[] {
  return (chat.participants ?? []).filter((p): p is ChatParticipant => p !== null && typeof p === "object" && p.user?.id !== undefined);
}

/** The first three participants for the header's stack, and how many more there are. */
export function avatarStack(participants: readonly ChatParticipant[]): { shown: ChatParticipant[]; more: number } {
  return { shown: participants.slice(0, 3), more: Math.max(0, participants.length - 3) };
}

/**
 * Active or offline: the signed-in user is always active; anyone else when they are among the
 * enterprise's people on its presence channel.
 */
export function isActive(personId: unknown, onlineUsers: readonly PresenceMember[], ownUserId: unknown): boolean {
  if (sameId(personId, ownUserId)) return true;
  return onlineUsers.some((member) => sameId(member.id, personId));
}

/** What the profile panel shows of a person. */
export interface Profile {
  id: number | string;
  name: string;
  picture: string | null;
  colour: string | null;
  letter: string;
  email: string | null;
  phone: string | null;
  about: string | null;
  /** The role in this chat, when the person takes part in it. */
  role: string | null;
  partner: string | null;
  isSelf: boolean;
}

type PersonRecord = ChatPerson & { phone?: string | null; about?: string | null };

const text = (...values: unknown[]): string | null => {
  for (const value of values) if (typeof value === "string" && value.trim() !== "") return value.trim();
  return null;
};

/**
 * A person's profile from what the client knows: the record clicked (a message's author or a
 * participant), the chat's participant entry, the enterprise's people and, for the signed-in
 * user, their own record. Null for a record without an id: people are told apart by id only.
 */
export function profileOf(
  person: PersonRecord | null | undefined,
  chat: ChatDetail,
  known: { enterprisePeople?: readonly ChatPerson[]; ownUser?: UserRecord | null } = {},
): Profile | null {
  if (!person || person.id === undefined || person.id === null || person.id === "") return null;
  const participant = participantsOf(chat).find((p) => sameId(p.user?.id, person.id));
  const fromParticipant = (participant?.user ?? {}) as PersonRecord;
  const fromEnterprise = (known.enterprisePeople ?? []).find((p) => sameId(p.id, person.id)) as PersonRecord | undefined;
  const own = known.ownUser && sameId(known.ownUser.id, person.id) ? known.ownUser : null;
  const name = text(person.name, fromParticipant.name, fromEnterprise?.name, own?.name) ?? "Usuário";
  return {
    id: person.id,
    name,
    picture: text(person.profile_picture, person.photo, fromParticipant.profile_picture, fromParticipant.photo, own?.profile_photo_path),
    colour: text(person.color_icon_enterprise?.color, fromParticipant.color_icon_enterprise?.color, participant?.color),
    letter: (text(person.color_icon_enterprise?.letter, participant?.letter) ?? name).charAt(0).toUpperCase(),
    email: text(person.email, fromParticipant.email, fromEnterprise?.email, own?.email),
    phone: text(person.phone, fromParticipant.phone, fromEnterprise?.phone),
    about: text(person.about, fromParticipant.about, fromEnterprise?.about, own?.about),
    role: participant ? participantRoleLabel(participant.role) : null,
    partner: text(participant?.origin_enterprise?.name),
    isSelf: own !== null,
  };
}

/** A mail link only for what looks like one address: nothing that could carry other parts. */
export function mailtoOf(email: string | null): string | null {
  if (!email || !/^[^\s@<>()[\]\\,;:"'?&#%/]+@[^\s@<>()[\]\\,;:"'?&#%/]+\.[^\s@<>()[\]\\,;:"'?&#%/.]+$/.test(email)) return null;
  return `mailto:${email}`;
}
