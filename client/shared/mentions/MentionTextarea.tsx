import {
  forwardRef,
  useCallback,
  useEffect,
  useId,
  useImperativeHandle,
  useMemo,
  useRef,
  useState,
  type ClipboardEvent,
  type DragEvent,
  type KeyboardEvent,
} from "react";
import { isEmptyContent, markupFromContent } from "../markup/contentToMarkup";
import { contentFromMarkup } from "../markup/markupToContent";
import { pastedMarkup } from "../markup/pasteToMarkup";
import { breakLine, closestIn, endRange, hasTag, insertAtCaret, insertText, select, selectionRangeIn, textWithBreaks } from "./editing";
import { applyFormat, formatStateOf } from "./formatting";
import { MentionSuggestionList, type CaretBox } from "./MentionSuggestionList";
import { mentionQueryBefore, mergeCandidates, suggestionsFor, type Suggestion } from "./mentionSuggestions";
import { createMentionToken, mentionsIn, randomInstanceId } from "./mentionToken";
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

/** The "@query" typed right before the caret. */
interface MentionQuery {
  text: string;
  node: Text;
  /** Offset of the "@" in the node. */
  at: number;
}

const SHORTCUTS: Record<string, FormatCommand> = { b: "bold", i: "italic", u: "underline" };

function queryAtCaret(root: HTMLElement): MentionQuery | null {
  const range = selectionRangeIn(root);
  if (!range || !range.collapsed || range.startContainer.nodeType !== Node.TEXT_NODE) return null;
  const node = range.startContainer as Text;
  if (closestIn(root, node, hasTag("CODE", "PRE"))) return null;
  const text = mentionQueryBefore(node.data.slice(0, range.startOffset));
  return text === null ? null : { text, node, at: range.startOffset - text.length - 1 };
}

function caretBox(root: HTMLElement): CaretBox {
  const range = selectionRangeIn(root);
  const rect =
    range && typeof range.getBoundingClientRect === "function" ? range.getBoundingClientRect() : root.getBoundingClientRect();
  const box = rect.width === 0 && rect.height === 0 && rect.top === 0 ? root.getBoundingClientRect() : rect;
  return { left: box.left, top: box.top, bottom: box.bottom };
}

/** Keys typed while an input method composes text belong to it, never to the input. */
function isComposing(event: KeyboardEvent): boolean {
  return event.nativeEvent.isComposing || event.keyCode === 229;
}

/** Rich message input with "@" suggestions; its value is chat markup. */
export const MentionTextarea = forwardRef<MentionTextareaHandle, MentionTextareaProps>(function MentionTextarea(props, ref) {
  const { hostCandidates, environmentMembers, currentUser, placeholder, ariaLabel, disabled } = props;
  const areaRef = useRef<HTMLDivElement>(null);
  const latest = useRef(props);
  latest.current = props;
  const [empty, setEmpty] = useState(true);
  const [query, setQuery] = useState<MentionQuery | null>(null);
  const [caret, setCaret] = useState<CaretBox | null>(null);
  const [active, setActive] = useState(0);
  const queryRef = useRef<MentionQuery | null>(null);
  const dismissed = useRef<{ node: Text; at: number } | null>(null);
  const lastFormat = useRef("");
  const draggingInside = useRef(false);
  const listId = useId();
  const optionId = useCallback((index: number) => `${listId}-option-${index}`, [listId]);

  const candidates = useMemo(() => mergeCandidates(environmentMembers ?? [], hostCandidates), [environmentMembers, hostCandidates]);
  const suggestions = useMemo(() => (query ? suggestionsFor(query.text, candidates) : []), [query, candidates]);
  const open = suggestions.length > 0 && caret !== null;

  const report = useCallback(() => {
    const root = areaRef.current;
    if (!root) return;
    setEmpty(isEmptyContent(root));
    latest.current.onChange(markupFromContent(root, latest.current.mentionForm ?? "plain"), mentionsIn(root));
  }, []);

  /** Follows the caret: the suggestion query and the formatting buttons. */
  const follow = useCallback(() => {
    const root = areaRef.current;
    if (!root || !selectionRangeIn(root)) return;
    const found = queryAtCaret(root);
    const skip = found && dismissed.current && dismissed.current.node === found.node && dismissed.current.at === found.at;
    if (!found) dismissed.current = null;
    const next = found && !skip ? found : null;
    const previous = queryRef.current;
    if (next?.text !== previous?.text || next?.node !== previous?.node || next?.at !== previous?.at) {
      queryRef.current = next;
      setQuery(next);
      setActive(0);
    }
    setCaret(next ? caretBox(root) : null);
    const state = formatStateOf(root);
    const key = JSON.stringify(state);
    if (key !== lastFormat.current) {
      lastFormat.current = key;
      latest.current.onFormatStateChange?.(state);
    }
  }, []);

  useEffect(() => {
    const onSelection = () => follow();
    document.addEventListener("selectionchange", onSelection);
    return () => document.removeEventListener("selectionchange", onSelection);
  }, [follow]);

  const changed = useCallback(() => {
    report();
    follow();
  }, [report, follow]);

  const insertMention = useCallback(
    (suggestion: Suggestion) => {
      const root = areaRef.current;
      const found = root ? queryAtCaret(root) : null;
      if (!root || !found) return;
      const doc = root.ownerDocument;
      const range = doc.createRange();
      range.setStart(found.node, found.at);
      range.setEnd(found.node, found.at + found.text.length + 1);
      range.deleteContents();
      const token = createMentionToken(doc, { userId: suggestion.candidate.id, name: suggestion.candidate.name, instanceId: randomInstanceId() });
      // A non-breaking space, so the engine keeps it when it ends the line (it reads as a space).
      const space = doc.createTextNode("\u00A0");
      const inserted = doc.createDocumentFragment();
      inserted.append(token, space);
      range.insertNode(inserted);
      const after = doc.createRange();
      after.setStart(space, 1);
      after.collapse(true);
      select(after);
      queryRef.current = null;
      setQuery(null);
      setCaret(null);
      changed();
    },
    [changed],
  );

  useImperativeHandle(
    ref,
    () => ({
      focus() {
        const root = areaRef.current;
        if (!root) return;
        root.focus();
        select(endRange(root));
      },
      setValue(markup) {
        const root = areaRef.current;
        if (!root) return;
        root.replaceChildren(contentFromMarkup(markup, root.ownerDocument));
        if (root.ownerDocument.activeElement === root) select(endRange(root));
        changed();
      },
      insertText(text) {
        const root = areaRef.current;
        if (!root) return;
        insertText(root, text);
        changed();
      },
      applyFormat(command) {
        const root = areaRef.current;
        if (!root || latest.current.disabled) return;
        const range = selectionRangeIn(root);
        if (root.ownerDocument.activeElement !== root) {
          root.focus();
          if (range) select(range);
        }
        applyFormat(root, command);
        changed();
      },
    }),
    [changed],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const root = event.currentTarget;
    if (isComposing(event)) return;
    if (open) {
      const count = suggestions.length;
      if (event.key === "ArrowDown" || event.key === "ArrowUp") {
        event.preventDefault();
        setActive((index) => (index + (event.key === "ArrowDown" ? 1 : count - 1)) % count);
        return;
      }
      if (event.key === "Enter" || event.key === "Tab") {
        event.preventDefault();
        const chosen = suggestions[Math.min(active, count - 1)];
        if (chosen) insertMention(chosen);
        return;
      }
      if (event.key === "Escape") {
        event.preventDefault();
        if (query) dismissed.current = { node: query.node, at: query.at };
        queryRef.current = null;
        setQuery(null);
        setCaret(null);
        return;
      }
    }
    const shortcut = (event.ctrlKey || event.metaKey) && !event.altKey ? SHORTCUTS[event.key.toLowerCase()] : undefined;
    if (shortcut) {
      event.preventDefault();
      applyFormat(root, shortcut);
      changed();
      return;
    }
    if (event.key === "Enter") {
      event.preventDefault();
      if (event.shiftKey) {
        breakLine(root);
        changed();
      } else props.onSubmit();
      return;
    }
    if ((event.key === "ArrowUp" || event.key === "ArrowDown") && isEmptyContent(root) && props.onEmptyArrow) {
      event.preventDefault();
      props.onEmptyArrow(event.key === "ArrowUp" ? "up" : "down");
      return;
    }
    if (event.key === "Escape") props.onEscape?.();
  };

  /** Text arriving from outside (paste or drop) is converted, never inserted as HTML. */
  const insertOutsideText = (root: HTMLElement, data: Pick<DataTransfer, "getData">) => {
    const html = data.getData("text/html");
    const text = data.getData("text/plain");
    const range = selectionRangeIn(root);
    const code = range ? closestIn(root, range.startContainer, hasTag("PRE", "CODE")) : null;
    const doc = root.ownerDocument;
    if (code) {
      insertAtCaret(root, textWithBreaks(doc, text, code.tagName === "PRE" ? "break" : "space"));
    } else {
      // Plain lines go into the current line rather than a block of their own.
      insertAtCaret(root, contentFromMarkup(pastedMarkup({ html, text }), doc, { inline: true }));
    }
    changed();
  };

  const onPaste = (event: ClipboardEvent<HTMLDivElement>) => {
    event.preventDefault();
    const files = Array.from(event.clipboardData.files ?? []);
    if (files.length > 0 && props.onPasteFiles) {
      props.onPasteFiles(files);
      return;
    }
    insertOutsideText(event.currentTarget, event.clipboardData);
  };

  const onDrop = (event: DragEvent<HTMLDivElement>) => {
    // Text moved within the area is the engine's to move; it is the area's own content.
    if (draggingInside.current) return;
    // Files are the composer's (the event goes on to it); dropped text is taken like a paste.
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) return;
    const root = event.currentTarget;
    const doc = root.ownerDocument as Document & { caretRangeFromPoint?: (x: number, y: number) => Range | null };
    const point = doc.caretRangeFromPoint?.(event.clientX, event.clientY);
    if (point && root.contains(point.startContainer)) select(point);
    insertOutsideText(root, event.dataTransfer);
  };

  return (
    <div className="relative w-full min-w-0">
      {empty && placeholder && (
        <span aria-hidden className="pointer-events-none absolute top-0 left-0 truncate text-zinc-400 select-none">
          {placeholder}
        </span>
      )}
      <div
        ref={areaRef}
        role="textbox"
        aria-multiline="true"
        aria-label={ariaLabel}
        aria-placeholder={placeholder}
        aria-disabled={disabled || undefined}
        aria-autocomplete="list"
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-activedescendant={open ? optionId(Math.min(active, suggestions.length - 1)) : undefined}
        contentEditable={!disabled}
        suppressContentEditableWarning
        tabIndex={disabled ? -1 : 0}
        className="max-h-48 min-h-6 overflow-y-auto break-words whitespace-pre-wrap outline-none [&_blockquote]:border-l-4 [&_blockquote]:border-zinc-300 [&_blockquote]:pl-2 [&_blockquote]:text-zinc-600 [&_code]:rounded [&_code]:bg-zinc-100 [&_code]:px-1 [&_code]:font-mono [&_code]:text-[0.9em] [&_ol]:list-decimal [&_ol]:pl-6 [&_pre]:rounded [&_pre]:bg-zinc-100 [&_pre]:p-2 [&_pre]:font-mono [&_pre]:text-xs [&_ul]:list-disc [&_ul]:pl-6 dark:[&_code]:bg-zinc-800 dark:[&_pre]:bg-zinc-800"
        onInput={changed}
        onKeyDown={onKeyDown}
        onPaste={onPaste}
        onDrop={onDrop}
        onDragStart={() => {
          draggingInside.current = true;
        }}
        onDragEnd={() => {
          draggingInside.current = false;
        }}
        onBlur={() => {
          queryRef.current = null;
          setQuery(null);
          setCaret(null);
        }}
      />
      {open && (
        <MentionSuggestionList
          id={listId}
          optionId={optionId}
          suggestions={suggestions}
          active={Math.min(active, suggestions.length - 1)}
          caret={caret}
          currentUser={currentUser}
          onHover={setActive}
          onPick={insertMention}
        />
      )}
    </div>
  );
});
