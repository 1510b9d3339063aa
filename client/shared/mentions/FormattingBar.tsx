import type { FormatCommand, FormatState } from "./mentionTypes";

export interface FormattingBarProps {
  state: FormatState;
  onFormat(command: FormatCommand): void;
}

const BUTTONS: { command: FormatCommand; label: string; glyph: string }[] = [
  { command: "bold", label: "Negrito (Ctrl+B)", glyph: "B" },
  { command: "italic", label: "Itálico (Ctrl+I)", glyph: "I" },
  { command: "underline", label: "Sublinhado (Ctrl+U)", glyph: "U" },
  { command: "strike", label: "Tachado", glyph: "S" },
  { command: "link", label: "Adicionar link", glyph: "🔗" },
  { command: "orderedList", label: "Lista numerada", glyph: "1." },
  { command: "bulletList", label: "Lista com marcadores", glyph: "•" },
  { command: "quote", label: "Citação bloco", glyph: "❝" },
  { command: "inlineCode", label: "Código em linha", glyph: "<>" },
  { command: "codeBlock", label: "Bloco de código", glyph: "{}" },
];

export function FormattingBar({ state, onFormat }: FormattingBarProps) {
  return (
    <div role="toolbar" aria-label="Formatação" className="flex items-center gap-1">
      {BUTTONS.map(({ command, label, glyph }) => (
        <button
          key={command}
          type="button"
          title={label}
          aria-label={label}
          aria-pressed={state[command].active}
          disabled={!state[command].enabled}
          onMouseDown={(event) => event.preventDefault()}
          onClick={() => onFormat(command)}
        >
          {glyph}
        </button>
      ))}
    </div>
  );
}
