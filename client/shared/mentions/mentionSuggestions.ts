import type { MentionCandidate } from "./mentionTypes";

/** A candidate as the suggestion list shows it. */
export interface Suggestion {
  candidate: MentionCandidate;
  /** Whether the host's own list (the chat's participants) holds it; others are not in the channel. */
  inHost: boolean;
}

export const MAX_SUGGESTIONS = 8;

const key = (id: number | string) => String(id);

/** The "@query" directly before the caret, or null when the caret is anywhere else. */
export function mentionQueryBefore(textBeforeCaret: string): string | null {
  const match = /@([A-Za-z0-9_]*)$/.exec(textBeforeCaret);
  return match ? match[1]! : null;
}

/** Environment members plus the host's list, each person once, with `all` first. */
export function mergeCandidates(environmentMembers: readonly MentionCandidate[], host: readonly MentionCandidate[]): Suggestion[] {
  const hostIds = new Set(host.map((candidate) => key(candidate.id)));
  const seen = new Set<string>();
  const merged: Suggestion[] = [];
  for (const candidate of [...environmentMembers, ...host]) {
    const id = key(candidate.id);
    if (seen.has(id)) continue;
    seen.add(id);
    merged.push({ candidate, inHost: hostIds.has(id) });
  }
  return merged.sort((a, b) => Number(key(b.candidate.id) === "all") - Number(key(a.candidate.id) === "all"));
}

function labels(candidate: MentionCandidate): string[] {
  return [candidate.name ?? "", ...(candidate.aliases ?? [])].map((label) => String(label).toLowerCase());
}

/** The candidates whose name or an alias contains the query, best first, at most eight. */
export function suggestionsFor(query: string, candidates: readonly Suggestion[]): Suggestion[] {
  const needle = query.toLowerCase();
  const scored = candidates
    .map((suggestion, index) => ({ suggestion, index, labels: labels(suggestion.candidate) }))
    .filter((entry) => entry.labels.some((label) => label.includes(needle)))
    .map((entry) => ({
      ...entry,
      all: key(entry.suggestion.candidate.id) === "all",
      prefix: entry.labels.some((label) => label.startsWith(needle)),
    }));
  scored.sort(
    (a, b) =>
      Number(b.all) - Number(a.all) ||
      Number(b.prefix) - Number(a.prefix) ||
      Number(b.suggestion.inHost) - Number(a.suggestion.inHost) ||
      a.index - b.index,
  );
  return scored.slice(0, MAX_SUGGESTIONS).map((entry) => entry.suggestion);
}

/** Presence of a candidate; the signed-in user is online unless its own status says otherwise. */
export function presenceOf(
  candidate: MentionCandidate,
  currentUser: { id: number | string; status?: string | null } | null | undefined,
): string | null {
  if (currentUser && key(currentUser.id) === key(candidate.id)) return currentUser.status || "online";
  return candidate.status ?? null;
}
