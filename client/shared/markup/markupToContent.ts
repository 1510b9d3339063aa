import { parseInlineMarkup, type InlineNode } from "./chatMarkup";

/**
 * Rebuilds the input's rich content from markup (a draft opened, the area cleared). Everything is
 * made with DOM calls and text nodes, so no markup text is ever read as HTML. Mentions come back
 * as plain text: the markup does not say which person a name meant.
 */

const FENCE = /^```/;
const BULLET = /^[-*+] (.*)$/;
const NUMBERED = /^(\d+)\. (.*)$/;
const QUOTE = /^> ?(.*)$/;

type Line =
  | { kind: "plain"; text: string }
  | { kind: "quote"; text: string }
  | { kind: "bullet"; text: string }
  | { kind: "numbered"; number: number; text: string }
  | { kind: "code"; lines: string[] };

function classify(markup: string): Line[] {
  const lines = markup.replace(/\r\n?/g, "\n").split("\n");
  const out: Line[] = [];
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i]!;
    if (FENCE.test(line)) {
      const close = lines.findIndex((candidate, index) => index > i && FENCE.test(candidate));
      if (close !== -1) {
        out.push({ kind: "code", lines: lines.slice(i + 1, close) });
        i = close;
        continue;
      }
    }
    let match: RegExpExecArray | null;
    if ((match = QUOTE.exec(line))) out.push({ kind: "quote", text: match[1]! });
    else if ((match = BULLET.exec(line))) out.push({ kind: "bullet", text: match[1]! });
    else if ((match = NUMBERED.exec(line))) out.push({ kind: "numbered", number: Number(match[1]), text: match[2]! });
    else out.push({ kind: "plain", text: line });
  }
  return out;
}

function inlineNodes(doc: Document, nodes: readonly InlineNode[], into: Node): void {
  for (const node of nodes) {
    switch (node.type) {
      case "bold":
      case "italic":
      case "strike":
      case "underline": {
        const tag = { bold: "b", italic: "i", strike: "s", underline: "u" }[node.type];
        const element = doc.createElement(tag);
        inlineNodes(doc, node.children, element);
        into.appendChild(element);
        break;
      }
      case "code": {
        const code = doc.createElement("code");
        code.textContent = node.text;
        into.appendChild(code);
        break;
      }
      default:
        into.appendChild(doc.createTextNode(node.text));
    }
  }
}

/** Lines separated by line breaks; an empty last line keeps a break of its own so it shows. */
function appendLines(doc: Document, into: Node, lines: readonly string[], rich: boolean): void {
  lines.forEach((line, index) => {
    if (index > 0) into.appendChild(doc.createElement("br"));
    if (rich) inlineNodes(doc, parseInlineMarkup(line), into);
    else if (line !== "") into.appendChild(doc.createTextNode(line));
  });
  if (lines.length === 0 || lines[lines.length - 1] === "") into.appendChild(doc.createElement("br"));
}

/**
 * `inline`: markup made only of plain lines comes back as inline content (text and breaks, with
 * no closing placeholder), to go into the current line, as a paste does.
 */
export function contentFromMarkup(markup: string, doc: Document = document, options: { inline?: boolean } = {}): DocumentFragment {
  const fragment = doc.createDocumentFragment();
  if (markup === "") return fragment;
  const lines = classify(markup);
  if (options.inline && lines.every((line) => line.kind === "plain")) {
    lines.forEach((line, index) => {
      if (index > 0) fragment.appendChild(doc.createElement("br"));
      inlineNodes(doc, parseInlineMarkup((line as { text: string }).text), fragment);
    });
    return fragment;
  }
  for (let i = 0; i < lines.length; ) {
    const line = lines[i]!;
    if (line.kind === "code") {
      const pre = doc.createElement("pre");
      appendLines(doc, pre, line.lines, false);
      fragment.appendChild(pre);
      i += 1;
      continue;
    }
    // Runs of lines of one kind make one block.
    let end = i;
    while (end < lines.length && lines[end]!.kind === line.kind) end += 1;
    const run = lines.slice(i, end) as Exclude<Line, { kind: "code" }>[];
    if (line.kind === "plain" || line.kind === "quote") {
      const block = doc.createElement(line.kind === "plain" ? "div" : "blockquote");
      appendLines(doc, block, run.map((entry) => entry.text), true);
      fragment.appendChild(block);
    } else {
      const list = doc.createElement(line.kind === "bullet" ? "ul" : "ol");
      if (line.kind === "numbered" && line.number !== 1) (list as HTMLOListElement).start = line.number;
      for (const entry of run) {
        const item = doc.createElement("li");
        if (entry.text === "") item.appendChild(doc.createElement("br"));
        else inlineNodes(doc, parseInlineMarkup(entry.text), item);
        list.appendChild(item);
      }
      fragment.appendChild(list);
    }
    i = end;
  }
  return fragment;
}
