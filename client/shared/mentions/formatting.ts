import { CARET_ANCHOR } from "../markup/contentToMarkup";
import {
  childOfBlock,
  closestIn,
  endRange,
  ensureBlocks,
  hasTag,
  insertText,
  isBlock,
  isElement,
  keepingCaret,
  select,
  selectionRangeIn,
  setCaret,
  textWithBreaks,
} from "./editing";
import { FORMAT_COMMANDS, type FormatCommand, type FormatState } from "./mentionTypes";

/**
 * The formatting commands of the message input and the state of their buttons. Emphasis is left
 * to the engine's editing commands where it has them; blocks and code are done with ranges.
 */

const EMPHASIS: Record<"bold" | "italic" | "underline" | "strike", { tags: string[]; tag: string; engine: string }> = {
  bold: { tags: ["B", "STRONG"], tag: "b", engine: "bold" },
  italic: { tags: ["I", "EM"], tag: "i", engine: "italic" },
  underline: { tags: ["U"], tag: "u", engine: "underline" },
  strike: { tags: ["S", "STRIKE", "DEL"], tag: "s", engine: "strikeThrough" },
};
const EMPHASIS_TAGS = Object.values(EMPHASIS).flatMap((entry) => entry.tags);

interface Place {
  inlineCode: HTMLElement | null;
  codeBlock: HTMLElement | null;
  quote: HTMLElement | null;
  list: HTMLElement | null;
}

function placeOf(root: HTMLElement, node: Node | null): Place {
  const codeBlock = closestIn(root, node, hasTag("PRE"));
  return {
    codeBlock,
    inlineCode: codeBlock ? null : closestIn(root, node, hasTag("CODE")),
    quote: closestIn(root, node, hasTag("BLOCKQUOTE")),
    list: closestIn(root, node, hasTag("UL", "OL")),
  };
}

type Engine = Pick<Document, "queryCommandState">;

function engineState(doc: Document, command: string): boolean | null {
  const engine = doc as Partial<Engine>;
  if (typeof engine.queryCommandState !== "function") return null;
  try {
    return engine.queryCommandState(command);
  } catch {
    return null;
  }
}

/** What each button shows for a caret or selection starting at `node`. */
export function formatStateAt(root: HTMLElement, node: Node | null): FormatState {
  const place = placeOf(root, node);
  const inCode = place.inlineCode !== null || place.codeBlock !== null;
  const state = {} as FormatState;
  for (const command of FORMAT_COMMANDS) state[command] = { active: false, enabled: true };
  for (const [command, entry] of Object.entries(EMPHASIS) as [keyof typeof EMPHASIS, (typeof EMPHASIS)["bold"]][]) {
    const byTag = closestIn(root, node, hasTag(...entry.tags)) !== null;
    const focused = node !== null && root.ownerDocument.activeElement === root;
    state[command] = { active: !inCode && ((focused ? engineState(root.ownerDocument, entry.engine) : null) ?? byTag), enabled: !inCode };
  }
  state.orderedList = { active: place.list?.tagName === "OL", enabled: place.codeBlock === null };
  state.bulletList = { active: place.list?.tagName === "UL", enabled: place.codeBlock === null };
  state.quote = { active: place.quote !== null, enabled: place.codeBlock === null };
  state.inlineCode = { active: place.inlineCode !== null, enabled: place.codeBlock === null };
  state.codeBlock = { active: place.codeBlock !== null, enabled: place.inlineCode === null };
  return state;
}

export function formatStateOf(root: HTMLElement): FormatState {
  const range = selectionRangeIn(root);
  return formatStateAt(root, range ? range.startContainer : null);
}

function unwrap(element: HTMLElement): void {
  element.replaceWith(...element.childNodes);
}

function retag(element: HTMLElement, tag: string): HTMLElement {
  const replacement = element.ownerDocument.createElement(tag);
  replacement.append(...element.childNodes);
  element.replaceWith(replacement);
  return replacement;
}

/** Moves `node` out of the emphasis elements around it, splitting them. */
function liftOutOfEmphasis(root: HTMLElement, node: ChildNode): void {
  for (let parent = node.parentElement; parent && parent !== root && EMPHASIS_TAGS.includes(parent.tagName); parent = node.parentElement) {
    const after = parent.cloneNode(false) as HTMLElement;
    while (node.nextSibling) after.appendChild(node.nextSibling);
    parent.after(node);
    node.after(after);
    if (!after.hasChildNodes()) after.remove();
    if (!parent.hasChildNodes()) parent.remove();
  }
}

/** Engine-less emphasis: wrap the selection, or unwrap the emphasis around it. */
function toggleEmphasisByRange(root: HTMLElement, range: Range, command: keyof typeof EMPHASIS): void {
  const { tags, tag } = EMPHASIS[command];
  const existing = closestIn(root, range.commonAncestorContainer, hasTag(...tags));
  if (existing) {
    keepingCaret(root, () => unwrap(existing));
    return;
  }
  const element = root.ownerDocument.createElement(tag);
  if (range.collapsed) {
    const anchor = root.ownerDocument.createTextNode(CARET_ANCHOR);
    element.appendChild(anchor);
    range.insertNode(element);
    setCaret(anchor, 1);
    return;
  }
  element.appendChild(range.extractContents());
  for (const inner of [...element.querySelectorAll(tags.join(","))]) unwrap(inner as HTMLElement);
  range.insertNode(element);
  const selected = root.ownerDocument.createRange();
  selected.selectNodeContents(element);
  select(selected);
}

function toggleEmphasis(root: HTMLElement, range: Range, command: keyof typeof EMPHASIS): void {
  const engine = root.ownerDocument as Partial<Pick<Document, "execCommand">>;
  if (typeof engine.execCommand === "function" && root.ownerDocument.activeElement === root) {
    try {
      if (engine.execCommand(EMPHASIS[command].engine)) return;
    } catch {
      // Fall through to the range version.
    }
  }
  toggleEmphasisByRange(root, range, command);
}

function toggleInlineCode(root: HTMLElement, range: Range, code: HTMLElement | null): void {
  const doc = root.ownerDocument;
  if (code && range.collapsed) {
    // Step out, so what is typed next is plain text. A caret right after the code is the same
    // place as its end to the engine, so it goes after an anchor character outside it.
    let anchor = code.nextSibling;
    if (!anchor || anchor.nodeType !== Node.TEXT_NODE) {
      anchor = doc.createTextNode("");
      code.after(anchor);
    }
    if (!(anchor as Text).data.startsWith(CARET_ANCHOR)) (anchor as Text).insertData(0, CARET_ANCHOR);
    setCaret(anchor, 1);
    return;
  }
  if (code) {
    keepingCaret(root, () => unwrap(code));
    return;
  }
  const element = doc.createElement("code");
  if (range.collapsed) {
    const anchor = doc.createTextNode(CARET_ANCHOR);
    element.appendChild(anchor);
    range.insertNode(element);
    liftOutOfEmphasis(root, element);
    setCaret(anchor, 1);
    return;
  }
  element.textContent = range.toString().replaceAll(CARET_ANCHOR, "");
  range.deleteContents();
  range.insertNode(element);
  liftOutOfEmphasis(root, element);
  const selected = doc.createRange();
  selected.selectNodeContents(element);
  select(selected);
}

/** The lines touched by the range inside the block holding its start: groups of nodes between breaks. */
interface Lines {
  block: HTMLElement;
  first: Node;
  last: Node;
}

function linesOf(root: HTMLElement, given: Range): Lines | null {
  ensureBlocks(root);
  const range = selectionRangeIn(root) ?? given;
  const block = closestIn(root, range.startContainer, (element) => ["DIV", "P", "BLOCKQUOTE", "PRE", "LI"].includes(element.tagName));
  if (!block) return null;
  if (block.tagName === "LI") return { block, first: block, last: block };
  const start = childOfBlock(block, range.startContainer, range.startOffset);
  const end = block.contains(range.endContainer) ? childOfBlock(block, range.endContainer, range.endOffset) : start;
  if (!start || !end) return { block, first: block, last: block };
  // A boundary just before a break belongs to the line that the break ends.
  const lineEnd = (node: Node) => (isBreak(node) && node.previousSibling && !isBreakOrBlock(node.previousSibling) ? node.previousSibling : node);
  let first = lineEnd(start);
  let last = lineEnd(end);
  while (first.previousSibling && !isBreakOrBlock(first.previousSibling)) first = first.previousSibling;
  if (!isBreakOrBlock(last)) while (last.nextSibling && !isBreakOrBlock(last.nextSibling)) last = last.nextSibling;
  return { block, first, last };
}

const isBreak = (node: Node | null): node is HTMLElement => isElement(node) && node.tagName === "BR";
const isBreakOrBlock = (node: Node) => isBlock(node) || isBreak(node);

/**
 * Takes the lines out of their block (which is split around them) and returns the text of each
 * line as nodes, with `place` called to put the new block where the lines were.
 */
function takeLines(root: HTMLElement, lines: Lines): { lines: Node[][]; insert: (block: HTMLElement) => void } {
  const { block, first, last } = lines;
  if (block.tagName === "LI") {
    const list = block.parentElement!;
    const rest = list.cloneNode(false) as HTMLElement;
    while (block.nextSibling) rest.appendChild(block.nextSibling);
    const content = [...block.childNodes];
    block.remove();
    return {
      lines: [content],
      insert: (replacement) => {
        list.after(replacement);
        if (rest.hasChildNodes()) replacement.after(rest);
        if (!list.querySelector("li")) list.remove();
      },
    };
  }
  if (first === block) {
    const content = [...block.childNodes];
    return {
      lines: splitOnBreaks(content),
      insert: (replacement) => block.replaceWith(replacement),
    };
  }
  const taken: Node[] = [];
  for (let node: Node | null = first; node; node = node.nextSibling) {
    taken.push(node);
    if (node === last) break;
  }
  const rest = block.cloneNode(false) as HTMLElement;
  let after = last.nextSibling;
  if (after && isElement(after) && after.tagName === "BR") {
    const terminator = after;
    after = after.nextSibling;
    terminator.remove();
  }
  for (let node = after; node; node = after) {
    after = node.nextSibling;
    rest.appendChild(node);
  }
  const anchor = root.ownerDocument.createComment("");
  block.after(anchor);
  for (const node of taken) node.parentNode?.removeChild(node);
  const before = block.lastChild;
  if (isElement(before) && before.tagName === "BR") {
    if (isElement(before.previousSibling) && before.previousSibling.tagName === "BR") {
      // an empty line stays, shown by its placeholder break
    } else before.remove();
  }
  return {
    lines: splitOnBreaks(taken),
    insert: (replacement) => {
      anchor.replaceWith(replacement);
      if (rest.hasChildNodes()) replacement.after(rest);
      if (!block.hasChildNodes()) block.remove();
    },
  };
}

function splitOnBreaks(nodes: Node[]): Node[][] {
  const lines: Node[][] = [[]];
  for (const node of nodes) {
    if (isElement(node) && node.tagName === "BR") lines.push([]);
    else lines[lines.length - 1]!.push(node);
  }
  if (lines.length > 1 && lines[lines.length - 1]!.length === 0) lines.pop();
  return lines;
}

function lineBlock(doc: Document, tag: string, lines: Node[][]): HTMLElement {
  const block = doc.createElement(tag);
  lines.forEach((line, index) => {
    if (index > 0) block.appendChild(doc.createElement("br"));
    block.append(...line);
  });
  if (!block.hasChildNodes() || lines[lines.length - 1]!.length === 0) block.appendChild(doc.createElement("br"));
  return block;
}

/** Caret at the end of the first line of a block just made (its text nodes may be new). */
function caretInto(block: HTMLElement): void {
  const target = block.tagName === "UL" || block.tagName === "OL" ? (block.firstElementChild as HTMLElement) : block;
  const range = endRange(target);
  select(range);
}

function toggleList(root: HTMLElement, range: Range, tag: "OL" | "UL", place: Place): void {
  const doc = root.ownerDocument;
  if (place.list && place.list.tagName === tag) {
    // Off: the items become plain lines.
    const list = place.list;
    keepingCaret(root, () => list.replaceWith(lineBlock(doc, "div", [...list.children].map((item) => [...item.childNodes]))));
    return;
  }
  if (place.list) {
    const list = place.list;
    keepingCaret(root, () => retag(list, tag));
    return;
  }
  if (place.quote) {
    const quote = place.quote;
    keepingCaret(root, () => retag(quote, "div"));
  }
  const current = selectionRangeIn(root) ?? range;
  const lines = linesOf(root, current);
  if (!lines) return;
  const list = doc.createElement(tag);
  const kept = keepingCaret(root, () => {
    const taken = takeLines(root, lines);
    for (const line of taken.lines) {
      const item = doc.createElement("li");
      item.append(...line);
      if (!item.hasChildNodes()) item.appendChild(doc.createElement("br"));
      list.appendChild(item);
    }
    taken.insert(list);
  });
  if (!kept) caretInto(list);
}

function toggleBlock(root: HTMLElement, range: Range, tag: "BLOCKQUOTE" | "PRE", existing: HTMLElement | null): void {
  const doc = root.ownerDocument;
  if (existing) {
    keepingCaret(root, () => retag(existing, "div"));
    return;
  }
  const lines = linesOf(root, range);
  if (!lines) return;
  let block: HTMLElement | null = null;
  const kept = keepingCaret(root, () => {
    const taken = takeLines(root, lines);
    block =
      tag === "PRE"
        ? lineBlock(doc, "pre", taken.lines.map((line) => [...textWithBreaks(doc, line.map((node) => node.textContent ?? "").join("").replaceAll(CARET_ANCHOR, "")).childNodes]))
        : lineBlock(doc, "blockquote", taken.lines);
    taken.insert(block);
  });
  if (!kept && block) caretInto(block);
}

/** Applies a formatting command at the caret or selection (at the end when the area has none). */
export function applyFormat(root: HTMLElement, command: FormatCommand): void {
  let range = selectionRangeIn(root);
  if (!range) {
    range = endRange(root);
    select(range);
  }
  const state = formatStateAt(root, range.startContainer);
  if (!state[command].enabled) return;
  const place = placeOf(root, range.startContainer);
  switch (command) {
    case "bold":
    case "italic":
    case "underline":
    case "strike":
      toggleEmphasis(root, range, command);
      return;
    case "link":
      insertText(root, "https://");
      return;
    case "inlineCode":
      toggleInlineCode(root, range, place.inlineCode);
      return;
    case "codeBlock":
      toggleBlock(root, range, "PRE", place.codeBlock);
      return;
    case "quote":
      toggleBlock(root, range, "BLOCKQUOTE", place.quote);
      return;
    case "orderedList":
      toggleList(root, range, "OL", place);
      return;
    case "bulletList":
      toggleList(root, range, "UL", place);
      return;
  }
}
