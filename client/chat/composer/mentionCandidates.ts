import type { MentionCandidate } from "../../shared/mentions/MentionTextarea";
import type { ChatDetail, ChatPerson } from "../chatRecords";

/** The entry that mentions everyone in a chat. */
export const EVERYONE: MentionCandidate = { id: "all", name: "Todos", aliases: ["all", "todos", "everyone"], icon: { color: "#5a1880", letter: "@" } };

function candidateOf(person: ChatPerson | null | undefined, extra: Partial<MentionCandidate> = {}): MentionCandidate | null {
  if (!person || person.id === undefined || !person.name) return null;
  return {
    id: person.id,
    name: person.name,
    email: person.email ?? null,
    photo: person.profile_picture ?? person.photo ?? null,
    icon: person.color_icon_enterprise ?? null,
    status: person.status ?? null,
    ...extra,
  };
}

/** Who can be mentioned: in a direct chat the enterprise's people, elsewhere everyone and the participants. */
export function hostCandidates(chat: ChatDetail, enterprisePeople: readonly ChatPerson[]): MentionCandidate[] {
  if (chat.kind === "direct") return enterprisePeople.map((person) => candidateOf(person)).filter((c): c is MentionCandidate => c !== null);
  const participants = (chat.participants ?? []).map((p) =>
    candidateOf(p?.user, { origin_enterprise: p?.origin_enterprise ? { name: p.origin_enterprise.name ?? null } : null, status: p?.status ?? p?.user?.status ?? null }),
  );
  return [EVERYONE, ...participants.filter((c): c is MentionCandidate => c !== null)];
}
