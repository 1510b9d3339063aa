import { Bold, Code, Italic, Link, List, ListOrdered, SquareCode, Strikethrough, TextQuote, Underline, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { FormatCommand, FormatState } from "./mentionTypes";

export interface FormattingBarProps {
  state: FormatState;
  onFormat(command: FormatCommand): void;
}

const BUTTONS: { command: FormatCommand; label: string; Icon: LucideIcon }[] = [
  { command: "bold", label: "Negrito (Ctrl+B)", Icon: Bold },
  { command: "italic", label: "Itálico (Ctrl+I)", Icon: Italic },
  { command: "underline", label: "Sublinhado (Ctrl+U)", Icon: Underline },
  { command: "strike", label: "Tachado", Icon: Strikethrough },
  { command: "link", label: "Adicionar link", Icon: Link },
  { command: "orderedList", label: "Lista numerada", Icon: ListOrdered },
  { command: "bulletList", label: "Lista com marcadores", Icon: List },
  { command: "quote", label: "Citação bloco", Icon: TextQuote },
  { command: "inlineCode", label: "Código em linha", Icon: Code },
  { command: "codeBlock", label: "Bloco de código", Icon: SquareCode },
];

/** The formatting buttons of the message input; pressing one keeps the caret in the input. */
export function FormattingBar({ state, onFormat }: FormattingBarProps) {
  const { t } = useTranslation();
  return (
    <div role="toolbar" aria-label={t("mention_input.formatting", "Formatação")} className="flex flex-wrap items-center gap-0.5">
      {BUTTONS.map(({ command, label, Icon }) => {
        const { active, enabled } = state[command];
        return (
          <button
            key={command}
            type="button"
            title={label}
            aria-label={label}
            aria-pressed={command === "link" ? undefined : active}
            disabled={!enabled}
            // The input keeps its focus and selection while the button is pressed.
            onMouseDown={(event) => event.preventDefault()}
            onClick={() => onFormat(command)}
            className={`rounded p-1.5 text-zinc-600 hover:bg-zinc-100 disabled:opacity-40 disabled:hover:bg-transparent dark:text-zinc-300 dark:hover:bg-zinc-800 ${
              active ? "bg-violet-100 text-violet-800 dark:bg-violet-900 dark:text-violet-100" : ""
            }`}
          >
            <Icon className="size-4" aria-hidden />
          </button>
        );
      })}
    </div>
  );
}
