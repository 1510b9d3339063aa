import type { KnownNames } from "../../shared/markup/chatMarkup";
import type { ChatDetail, ChatPerson } from "../chatRecords";

export interface NameSources {
  /** The enterprise's users: in a direct chat anyone of them may be mentioned. */
  enterprisePeople?: readonly ChatPerson[];
  /** The environment's members, for an environment's chat. */
  environmentMembers?: readonly ChatPerson[];
}

/**
 * The names a message may mention, keyed by lower-cased name, each giving the person's id.
 * When two people share a name the closer source wins: the chat's own participants over the
 * enterprise's users over the environment's members.
 */
export function knownNamesOf(chat: ChatDetail, sources: NameSources = {}): KnownNames {
  const names = new Map<string, string>();
  const add = (person: ChatPerson | null | undefined) => {
    if (!person || typeof person.name !== "string" || person.name.trim() === "") return;
    if (person.id === undefined || person.id === null || person.id === "") return;
    names.set(person.name.toLowerCase(), String(person.id));
  };
  for (const member of sources.environmentMembers ?? []) add(member);
  if (chat.kind === "direct") for (const person of sources.enterprisePeople ?? []) add(person);
  for (const participant of chat.participants ?? []) add(participant?.user);
  return names;
}
