import { CARET_ANCHOR, isEmptyContent } from "../markup/contentToMarkup";
import { readMentionToken } from "./mentionToken";

/**
 * Small DOM operations on the message input's editable area, done with ranges so they behave
 * the same in every engine (and in tests).
 */

export const LINE_BLOCKS = new Set(["DIV", "P", "BLOCKQUOTE", "PRE"]);
const BLOCKS = new Set([...LINE_BLOCKS, "LI", "UL", "OL"]);

export const isElement = (node: Node | null | undefined): node is HTMLElement => node?.nodeType === Node.ELEMENT_NODE;
export const isBlock = (node: Node | null | undefined): node is HTMLElement => isElement(node) && BLOCKS.has(node.tagName);
const isBreak = (node: Node | null | undefined): node is HTMLBRElement => isElement(node) && node.tagName === "BR";

/** The nearest element from `node` up to (not including) `root` that satisfies `test`. */
export function closestIn(root: Node, node: Node | null, test: (element: HTMLElement) => boolean): HTMLElement | null {
  for (let current = node; current && current !== root; current = current.parentNode) {
    if (isElement(current) && test(current)) return current;
  }
  return null;
}

export const hasTag = (...tags: string[]) => (element: HTMLElement) => tags.includes(element.tagName);

export function selectionRangeIn(root: HTMLElement): Range | null {
  const selection = root.ownerDocument.getSelection();
  if (!selection || selection.rangeCount === 0) return null;
  const range = selection.getRangeAt(0);
  return root.contains(range.startContainer) && root.contains(range.endContainer) ? range : null;
}

export function select(range: Range): void {
  const selection = range.startContainer.ownerDocument?.getSelection();
  if (!selection) return;
  selection.removeAllRanges();
  selection.addRange(range);
}

export function setCaret(node: Node, offset: number): void {
  const range = node.ownerDocument!.createRange();
  range.setStart(node, offset);
  range.collapse(true);
  select(range);
}

function setCaretAfter(node: Node): void {
  const range = node.ownerDocument!.createRange();
  range.setStartAfter(node);
  range.collapse(true);
  select(range);
}

/** A collapsed range at the end of the area's text (before a closing placeholder break). */
export function endRange(root: HTMLElement): Range {
  let container: Node = root;
  while (isElement(container.lastChild) && !isBreak(container.lastChild) && !readMentionToken(container.lastChild)) {
    container = container.lastChild;
  }
  const range = root.ownerDocument.createRange();
  const last = container.lastChild;
  if (last && last.nodeType === Node.TEXT_NODE) range.setStart(last, (last as Text).length);
  else if (isBreak(last)) range.setStartBefore(last);
  else range.setStart(container, container.childNodes.length);
  range.collapse(true);
  return range;
}

/** Whether nothing visible follows `node` inside its block: a break there needs a placeholder. */
function isLastInBlock(node: Node, root: HTMLElement): boolean {
  for (let current: Node | null = node; current && current !== root && !isBlock(current); current = current.parentNode) {
    for (let next = current.nextSibling; next; next = next.nextSibling) {
      if (next.nodeType === Node.TEXT_NODE && (next as Text).data.replace(CARET_ANCHOR, "") === "") continue;
      return false;
    }
  }
  return true;
}

/** Inserts nodes at the caret (replacing a selection), or at the end when the area has no caret. */
export function insertAtCaret(root: HTMLElement, nodes: DocumentFragment | Node): void {
  const range = selectionRangeIn(root) ?? endRange(root);
  range.deleteContents();
  const last = nodes.nodeType === Node.DOCUMENT_FRAGMENT_NODE ? nodes.lastChild : nodes;
  if (!last) return;
  range.insertNode(nodes);
  if (isBreak(last) && isLastInBlock(last, root)) last.after(root.ownerDocument.createElement("br"));
  if (last.nodeType === Node.TEXT_NODE) setCaret(last, (last as Text).length);
  else setCaretAfter(last);
}

export function insertText(root: HTMLElement, text: string): void {
  insertAtCaret(root, root.ownerDocument.createTextNode(text));
}

/** Text lines as text nodes separated by breaks. */
export function textWithBreaks(doc: Document, text: string, separator: "break" | "space" = "break"): DocumentFragment {
  const fragment = doc.createDocumentFragment();
  if (separator === "space") {
    fragment.appendChild(doc.createTextNode(text.replace(/\r?\n/g, " ")));
    return fragment;
  }
  text.split(/\r?\n/).forEach((line, index) => {
    if (index > 0) fragment.appendChild(doc.createElement("br"));
    if (line) fragment.appendChild(doc.createTextNode(line));
  });
  return fragment;
}

/** Keeps the caret on its node across moves of that node; false when the node is gone. */
export function keepingCaret(root: HTMLElement, change: () => void): boolean {
  const range = selectionRangeIn(root);
  const saved = range ? { node: range.startContainer, offset: range.startOffset } : null;
  change();
  if (!saved || saved.node === root || !root.contains(saved.node)) return false;
  const max = saved.node.nodeType === Node.TEXT_NODE ? (saved.node as Text).length : saved.node.childNodes.length;
  setCaret(saved.node, Math.min(saved.offset, max));
  return true;
}

/** Wraps inline content lying directly in the area into divs, so every line belongs to a block. */
export function ensureBlocks(root: HTMLElement): void {
  if (![...root.childNodes].some((child) => !isBlock(child))) return;
  keepingCaret(root, () => {
    let run: HTMLDivElement | null = null;
    for (const child of [...root.childNodes]) {
      if (isBlock(child)) {
        run = null;
        continue;
      }
      if (!run) {
        run = root.ownerDocument.createElement("div");
        root.insertBefore(run, child);
      }
      run.appendChild(child);
    }
  });
}

/** The child of `block` that holds `node` (or the child at a boundary point on the block itself). */
export function childOfBlock(block: Node, container: Node, offset: number): Node | null {
  if (container === block) return block.childNodes[offset] ?? block.childNodes[offset - 1] ?? null;
  for (let current: Node | null = container; current; current = current.parentNode) {
    if (current.parentNode === block) return current;
  }
  return null;
}

/** Shift+Enter: a new item in a list (or the list's end on an empty item), otherwise a line break. */
export function breakLine(root: HTMLElement): void {
  const doc = root.ownerDocument;
  const range = selectionRangeIn(root) ?? endRange(root);
  range.deleteContents();
  const item = closestIn(root, range.startContainer, hasTag("LI"));
  if (item && isEmptyContent(item)) {
    endList(root, item);
    return;
  }
  if (item) {
    const tail = doc.createRange();
    tail.setStart(range.startContainer, range.startOffset);
    tail.setEnd(item, item.childNodes.length);
    const next = doc.createElement("li");
    next.appendChild(tail.extractContents());
    if (isEmptyContent(next)) next.replaceChildren(doc.createElement("br"));
    if (isEmptyContent(item)) item.replaceChildren(doc.createElement("br"));
    item.after(next);
    setCaret(next, 0);
    return;
  }
  const lineBreak = doc.createElement("br");
  range.insertNode(lineBreak);
  if (isLastInBlock(lineBreak, root)) lineBreak.after(doc.createElement("br"));
  setCaretAfter(lineBreak);
}

/** An empty item ends its list: the item becomes an empty line after the items before it. */
function endList(root: HTMLElement, item: HTMLElement): void {
  const doc = root.ownerDocument;
  const list = item.parentElement!;
  const rest = list.cloneNode(false) as HTMLElement;
  while (item.nextSibling) rest.appendChild(item.nextSibling);
  const line = doc.createElement("div");
  line.appendChild(doc.createElement("br"));
  list.after(line);
  if (rest.hasChildNodes()) line.after(rest);
  item.remove();
  if (!list.querySelector("li")) list.remove();
  setCaret(line, 0);
}
