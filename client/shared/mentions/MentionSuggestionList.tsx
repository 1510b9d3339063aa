import { createPortal } from "react-dom";
import { useTranslation } from "react-i18next";
import { accentColour } from "../palette";
import { presenceOf, type Suggestion } from "./mentionSuggestions";
import type { MentionCandidate } from "./mentionTypes";

/** Where the list goes: the caret's box on screen. */
export interface CaretBox {
  left: number;
  top: number;
  bottom: number;
}

interface MentionSuggestionListProps {
  id: string;
  optionId(index: number): string;
  suggestions: readonly Suggestion[];
  active: number;
  caret: CaretBox;
  currentUser?: { id: number | string; status?: string | null } | null;
  onHover(index: number): void;
  onPick(suggestion: Suggestion): void;
}

const LIST_WIDTH = 288;
const ROOM_NEEDED = 260;

function pictureAddress(value: string | null | undefined): string | null {
  if (!value) return null;
  try {
    const url = new URL(value, window.location.href);
    return ["http:", "https:", "blob:"].includes(url.protocol) ? url.href : null;
  } catch {
    return null;
  }
}

const PRESENCE_CLASS: Record<string, string> = {
  online: "bg-emerald-500",
  absent: "bg-amber-400",
};

function CandidateAvatar({ candidate, presence }: { candidate: MentionCandidate; presence: string | null }) {
  const picture = pictureAddress(candidate.photo);
  const letter = (candidate.icon?.letter || candidate.name?.charAt(0) || "?").toUpperCase();
  return (
    <span className="relative inline-flex size-7 shrink-0">
      <span
        className="flex size-full items-center justify-center overflow-hidden rounded-full text-xs font-semibold text-white"
        style={{ backgroundColor: picture ? undefined : accentColour(candidate.icon?.color) }}
      >
        {picture ? <img src={picture} alt="" className="size-full object-cover" /> : <span aria-hidden>{letter}</span>}
      </span>
      {String(candidate.id) !== "all" && (
        <span
          data-presence={presence ?? "offline"}
          className={`absolute -right-0.5 -bottom-0.5 size-2.5 rounded-full border-2 border-white dark:border-zinc-900 ${PRESENCE_CLASS[presence ?? ""] ?? "bg-zinc-400"}`}
        />
      )}
    </span>
  );
}

/** The "@" suggestions, drawn over the page at the caret (above it when there is room). */
export function MentionSuggestionList(props: MentionSuggestionListProps) {
  const { t } = useTranslation();
  const { caret } = props;
  const above = caret.top > ROOM_NEEDED;
  const left = Math.max(8, Math.min(caret.left, window.innerWidth - LIST_WIDTH - 8));
  const position = above ? { bottom: window.innerHeight - caret.top + 4 } : { top: caret.bottom + 4 };
  return createPortal(
    <ul
      id={props.id}
      role="listbox"
      aria-label={t("mention_input.suggestions", "Sugestões de menção")}
      className="fixed z-50 max-h-64 overflow-y-auto rounded-md border border-zinc-200 bg-white p-1 text-sm shadow-lg dark:border-zinc-700 dark:bg-zinc-900"
      style={{ left, width: LIST_WIDTH, ...position }}
    >
      {props.suggestions.map((suggestion, index) => {
        const { candidate } = suggestion;
        const selected = index === props.active;
        const enterprise = candidate.origin_enterprise?.name;
        return (
          <li
            key={String(candidate.id)}
            id={props.optionId(index)}
            role="option"
            aria-selected={selected}
            className={`flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 ${selected ? "bg-violet-100 dark:bg-violet-900/60" : ""}`}
            onMouseDown={(event) => event.preventDefault()}
            onMouseEnter={() => props.onHover(index)}
            onClick={() => props.onPick(suggestion)}
          >
            <CandidateAvatar candidate={candidate} presence={presenceOf(candidate, props.currentUser)} />
            <span className="min-w-0 flex-1">
              <span className="block truncate font-medium">{candidate.name}</span>
              {(enterprise || !suggestion.inHost) && (
                <span className="block truncate text-xs text-zinc-500">
                  {enterprise}
                  {enterprise && !suggestion.inHost && " · "}
                  {!suggestion.inHost && "Não está no canal"}
                </span>
              )}
            </span>
          </li>
        );
      })}
    </ul>,
    document.body,
  );
}
