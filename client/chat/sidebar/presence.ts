import { presenceOf, type Presence } from "../components/ChatAvatar";
import type { ChatSummary } from "../chatRecords";
import type { PresenceMember } from "../../core/realtime/subscriptions";

/** Who is on the enterprise's presence channel, by user id; null until its member list has arrived. */
export type PresentMembers = ReadonlyMap<string, PresenceMember> | null;

/**
 * The signed-in user is on the presence channel as soon as it is joined, so an empty list only
 * means that it has not been joined yet: then nobody is known to be absent from it.
 */
export function presentMembers(onlineUsers: readonly PresenceMember[]): PresentMembers {
  return onlineUsers.length > 0 ? new Map(onlineUsers.map((member) => [member.id, member])) : null;
}

/**
 * The dot of a direct chat. The presence channel says whether the other person is signed in at
 * all, both ways: arrivals turn the dot on without waiting for the next chat list. Whether they
 * are away comes from the chat's status, which `toggle.user.status` keeps current; a status of
 * "offline" only says they were not there when the list loaded, so for someone who arrived since,
 * the status they joined with decides. Someone of a partner enterprise is never on this
 * enterprise's channel: for them the chat's status, which the service reads from their own, decides.
 */
export function directPresence(chat: ChatSummary, present: PresentMembers): Presence | null {
  if (chat.kind !== "direct") return null;
  const stated = presenceOf(chat.status);
  const otherId = chat.user?.id;
  if (chat.is_external === true) return stated;
  if (present === null || otherId === undefined || otherId === null || otherId === "") return stated;
  const member = present.get(String(otherId));
  if (!member) return "offline";
  if (stated !== "offline") return stated;
  return member.info.status === "absent" ? "absent" : "online";
}
