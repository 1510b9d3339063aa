/** Shapes shared by the mention input, its formatting bar and the composer around them. */
export interface MentionCandidate {
  id: number | string; // a user id, or "all"
  name: string;
  email?: string | null;
  photo?: string | null;
  icon?: { color?: string | null; letter?: string | null } | null;
  aliases?: string[];
  origin_enterprise?: { id?: number | string; name?: string | null } | null;
  status?: string | null; // presence
}

export interface MentionEntry {
  type: "mention";
  value: string;
  user_id: number | string;
  id: string;
}

export type FormatCommand =
  | "bold"
  | "italic"
  | "underline"
  | "strike"
  | "link"
  | "orderedList"
  | "bulletList"
  | "quote"
  | "inlineCode"
  | "codeBlock";

export type FormatState = Record<FormatCommand, { active: boolean; enabled: boolean }>;

export const FORMAT_COMMANDS: readonly FormatCommand[] = [
  "bold",
  "italic",
  "underline",
  "strike",
  "link",
  "orderedList",
  "bulletList",
  "quote",
  "inlineCode",
  "codeBlock",
];

/** Every command enabled and none active: the state of an empty area. */
export function idleFormatState(): FormatState {
  const state = {} as FormatState;
  for (const command of FORMAT_COMMANDS) state[command] = { active: false, enabled: true };
  return state;
}
