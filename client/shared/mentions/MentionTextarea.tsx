import { forwardRef, useImperativeHandle, useRef, type KeyboardEvent } from "react";
import type { FormatCommand, FormatState, MentionCandidate, MentionEntry } from "./mentionTypes";

export type { FormatCommand, FormatState, MentionCandidate, MentionEntry } from "./mentionTypes";

export interface MentionTextareaHandle {
  focus(): void;
  setValue(markup: string): void;
  insertText(text: string): void;
  applyFormat(command: FormatCommand): void;
}

export interface MentionTextareaProps {
  hostCandidates: MentionCandidate[];
  environmentMembers?: MentionCandidate[];
  currentUser?: { id: number | string; status?: string | null } | null;
  mentionForm?: "plain" | "bracket";
  placeholder?: string;
  ariaLabel?: string;
  disabled?: boolean;
  onChange(value: string, mentions: MentionEntry[]): void;
  onSubmit(): void;
  onEmptyArrow?(direction: "up" | "down"): void;
  onPasteFiles?(files: File[]): void;
  onEscape?(): void;
  onFormatStateChange?(state: FormatState): void;
}

// Interim plain-text input with the final interface, so hosts can be built against it.
export const MentionTextarea = forwardRef<MentionTextareaHandle, MentionTextareaProps>(function MentionTextarea(
  props,
  ref,
) {
  const area = useRef<HTMLTextAreaElement>(null);

  const report = () => props.onChange(area.current?.value ?? "", []);

  useImperativeHandle(ref, () => ({
    focus() {
      const el = area.current;
      if (!el) return;
      el.focus();
      el.setSelectionRange(el.value.length, el.value.length);
    },
    setValue(markup) {
      if (area.current) area.current.value = markup;
      report();
    },
    insertText(text) {
      const el = area.current;
      if (!el) return;
      const start = el.selectionStart ?? el.value.length;
      const end = el.selectionEnd ?? el.value.length;
      el.value = el.value.slice(0, start) + text + el.value.slice(end);
      el.setSelectionRange(start + text.length, start + text.length);
      report();
    },
    applyFormat() {},
  }));

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "Enter" && !event.shiftKey) {
      event.preventDefault();
      props.onSubmit();
    } else if ((event.key === "ArrowUp" || event.key === "ArrowDown") && event.currentTarget.value === "") {
      props.onEmptyArrow?.(event.key === "ArrowUp" ? "up" : "down");
    } else if (event.key === "Escape") {
      props.onEscape?.();
    }
  };

  return (
    <textarea
      ref={area}
      className="w-full resize-none bg-transparent outline-none"
      rows={1}
      placeholder={props.placeholder}
      aria-label={props.ariaLabel}
      disabled={props.disabled}
      onChange={report}
      onKeyDown={onKeyDown}
      onPaste={(event) => {
        const files = Array.from(event.clipboardData.files);
        if (files.length > 0 && props.onPasteFiles) {
          event.preventDefault();
          props.onPasteFiles(files);
        }
      }}
    />
  );
});
