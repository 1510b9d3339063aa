import { readMentionToken } from "../mentions/mentionToken";

/**
 * Turns the rich content of the message input into the chat text markup the renderer reads.
 * Block endings follow what the reader sees: a block that does not already end its line ends it.
 */
export type MentionForm = "plain" | "bracket";

/** Marks a caret position inside an otherwise empty inline element; never part of the text. */
export const CARET_ANCHOR = "\u200B";

const NBSP = /\u00A0/g;
const ANCHORS = /\u200B/g;

const BLOCKS = new Set(["DIV", "P", "LI", "BLOCKQUOTE", "PRE", "UL", "OL"]);

class Writer {
  private parts: string[] = [];
  private last = "";

  write(text: string): void {
    if (text === "") return;
    this.parts.push(text);
    this.last = text[text.length - 1]!;
  }

  get empty(): boolean {
    return this.last === "";
  }

  /** Blocks start on a line of their own. */
  startLine(): void {
    if (!this.empty && this.last !== "\n") this.write("\n");
  }

  endLine(): void {
    if (this.last !== "\n") this.write("\n");
  }

  text(): string {
    return this.parts.join("");
  }
}

interface Context {
  form: MentionForm;
  inPre: boolean;
}

function textOf(data: string): string {
  return data.replace(ANCHORS, "").replace(NBSP, " ");
}

/**
 * Markers go around each line's text, with surrounding spaces left outside: "*bold *" would not
 * read as bold, nor would a run that crosses a line.
 */
function wrapLines(inner: string, open: string, close: string): string {
  return inner
    .split("\n")
    .map((line) => {
      const match = /^(\s*)(.*?)(\s*)$/s.exec(line)!;
      const [, lead, core, trail] = match;
      return core ? `${lead}${open}${core}${close}${trail}` : line;
    })
    .join("\n");
}

function walkChildren(node: Node, out: Writer, context: Context): void {
  for (let child = node.firstChild; child; child = child.nextSibling) walk(child, out, context);
}

function subText(node: Node, context: Context): string {
  const out = new Writer();
  walkChildren(node, out, context);
  return out.text();
}

/** The text of a block, without the line end that the block itself supplies. */
function blockInner(node: Node, context: Context): string {
  return subText(node, context).replace(/\n$/, "");
}

function listItems(list: Element, out: Writer, context: Context): void {
  const ordered = list.tagName === "OL";
  const start = ordered ? Number((list as HTMLOListElement).start) || 1 : 1;
  let position = 0;
  for (let child = list.firstChild; child; child = child.nextSibling) {
    if (child instanceof Element && child.tagName === "LI") {
      out.startLine();
      out.write(ordered ? `${start + position}. ` : "- ");
      out.write(blockInner(child, context));
      out.write("\n");
      position += 1;
    } else walk(child, out, context);
  }
}

function walk(node: Node, out: Writer, context: Context): void {
  if (node.nodeType === Node.TEXT_NODE) {
    out.write(textOf((node as Text).data));
    return;
  }
  if (!(node instanceof Element)) return;
  const token = readMentionToken(node);
  if (token) {
    out.write(context.form === "bracket" ? `@[${token.name}](User:${token.userId})` : `@${token.name}`);
    return;
  }
  const tag = node.tagName;
  if (context.inPre && tag !== "BR") {
    walkChildren(node, out, context);
    return;
  }
  switch (tag) {
    case "BR":
      out.write("\n");
      return;
    case "B":
    case "STRONG":
      out.write(wrapLines(subText(node, context), "*", "*"));
      return;
    case "I":
    case "EM":
      out.write(wrapLines(subText(node, context), "_", "_"));
      return;
    case "U":
      out.write(wrapLines(subText(node, context), "<u>", "</u>"));
      return;
    case "S":
    case "STRIKE":
    case "DEL":
      out.write(wrapLines(subText(node, context), "~", "~"));
      return;
    case "CODE": {
      const code = textOf(node.textContent ?? "");
      if (code) out.write(`\`${code}\``);
      return;
    }
    case "PRE":
      out.startLine();
      out.write("```\n" + blockInner(node, { ...context, inPre: true }) + "\n```\n");
      return;
    case "BLOCKQUOTE":
      out.startLine();
      out.write(
        blockInner(node, context)
          .split("\n")
          .map((line) => `> ${line}`)
          .join("\n") + "\n",
      );
      return;
    case "UL":
    case "OL":
      listItems(node, out, context);
      return;
    case "LI":
      out.startLine();
      out.write("- " + blockInner(node, context) + "\n");
      return;
  }
  if (BLOCKS.has(tag)) {
    out.startLine();
    walkChildren(node, out, context);
    out.endLine();
    return;
  }
  walkChildren(node, out, context);
}

/** Whether an area holds neither text nor a mention: its value is then the empty text. */
export function isEmptyContent(root: Element): boolean {
  return (root.textContent ?? "").replace(ANCHORS, "") === "" && root.querySelector("[data-mention-instance]") === null;
}

export function markupFromContent(root: Element, form: MentionForm = "plain"): string {
  if (isEmptyContent(root)) return "";
  const out = new Writer();
  walkChildren(root, out, { form, inPre: false });
  return out.text().replace(/\n+$/, "");
}
