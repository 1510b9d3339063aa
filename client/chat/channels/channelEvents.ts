import type { ChatDetail, ChatParticipant } from "../chatRecords";
import { withoutMember, withRole } from "./members";

/**
 * Changes of a channel heard on its realtime channel, applied to the cached detail. Payloads are
 * read defensively: one that lacks what its change needs leaves the detail as it was.
 */

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const sameChat = (detail: ChatDetail, payload: Record<string, unknown>) => payload.chat_id !== undefined && String(payload.chat_id) === String(detail.id);

export function applyChannelEvent(detail: ChatDetail, event: string, payload: unknown): ChatDetail {
  if (!isRecord(payload) || !sameChat(detail, payload)) return detail;
  switch (event) {
    case "chat.settings.updated": {
      const settings = payload.settings;
      if (!isRecord(settings)) return detail;
      const next: NonNullable<ChatDetail["settings"]> = { ...detail.settings };
      if (typeof settings.only_admins_can_post === "boolean") next.only_admins_can_post = settings.only_admins_can_post;
      if (settings.visibility === "public" || settings.visibility === "private") next.visibility = settings.visibility;
      return { ...detail, settings: next };
    }
    case "chat.member.added": {
      // Several people added by an admin, or one who joined a public channel by writing in it.
      const listed: unknown[] = Array.isArray(payload.participants) ? payload.participants : payload.participant !== undefined ? [payload.participant] : [];
      const known = new Set((detail.participants ?? []).map((p) => String(p?.user?.id)));
      const added = listed.filter(
        (p): p is ChatParticipant => isRecord(p) && isRecord(p.user) && p.user.id !== undefined && !known.has(String(p.user.id)),
      );
      return added.length ? { ...detail, participants: [...(detail.participants ?? []), ...added] } : detail;
    }
    case "chat.member.removed":
      return payload.user_id === undefined ? detail : { ...detail, participants: withoutMember(detail.participants, payload.user_id) };
    case "chat.member.role.updated":
      return payload.user_id === undefined || (payload.role !== "admin" && payload.role !== "member")
        ? detail
        : { ...detail, participants: withRole(detail.participants, payload.user_id, payload.role) };
    default:
      return detail;
  }
}

export const CHANNEL_EVENTS = ["chat.settings.updated", "chat.member.added", "chat.member.removed", "chat.member.role.updated"] as const;
