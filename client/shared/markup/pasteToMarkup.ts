/**
 * What a paste into the message input becomes: clipboard HTML turned into chat markup (the
 * document is parsed inert and only its text and a few formatting facts are read, so scripts,
 * handlers, links and images never become anything but text), or the plain text when there is
 * no HTML.
 */

const DROPPED = new Set(["STYLE", "SCRIPT", "META", "LINK", "HEAD", "TITLE", "NOSCRIPT", "TEMPLATE", "IMG"]);
const LINE_BLOCKS = new Set(["P", "DIV", "H1", "H2", "H3", "H4", "H5", "H6", "TR", "SECTION", "ARTICLE", "HEADER", "FOOTER"]);

class Writer {
  private parts: string[] = [];

  /** `last` is the character written before this writer's text, when it continues another's. */
  constructor(public last = "") {}

  write(text: string): void {
    if (text === "") return;
    this.parts.push(text);
    this.last = text[text.length - 1]!;
  }

  /** Collapsed source whitespace, which never starts a line. */
  space(): void {
    if (this.last !== "" && this.last !== "\n" && this.last !== " ") this.write(" ");
  }

  startLine(): void {
    if (this.last !== "" && this.last !== "\n") this.newline();
  }

  endLine(): void {
    if (this.last !== "\n") this.newline();
  }

  newline(): void {
    // A collapsed space before a line end is not part of the text.
    if (this.last === " " && this.parts.length > 0) {
      const index = this.parts.length - 1;
      this.parts[index] = this.parts[index]!.replace(/ +$/, "");
      if (this.parts[index] === "") this.parts.pop();
    }
    this.write("\n");
  }

  text(): string {
    return this.parts.join("");
  }
}

interface Context {
  inPre: boolean;
}

function weightIsBold(weight: string): boolean | null {
  const value = weight.trim().toLowerCase();
  if (value === "") return null;
  if (value === "bold" || value === "bolder") return true;
  const numeric = Number(value);
  if (Number.isFinite(numeric) && value !== "") return numeric >= 600;
  return false;
}

/** Bold by tag or by weight; an explicit lighter weight wins over the tag (word processors wrap whole documents in <b style="font-weight:normal">). */
function isBold(element: HTMLElement): boolean {
  const byStyle = weightIsBold(element.style?.fontWeight ?? "");
  if (byStyle !== null) return byStyle;
  return element.tagName === "B" || element.tagName === "STRONG";
}

function isItalic(element: HTMLElement): boolean {
  return element.tagName === "I" || element.tagName === "EM" || element.style?.fontStyle === "italic";
}

function decorations(element: HTMLElement): string {
  return `${element.style?.textDecorationLine ?? ""} ${element.style?.textDecoration ?? ""}`;
}

function isStrike(element: HTMLElement): boolean {
  return ["S", "STRIKE", "DEL"].includes(element.tagName) || decorations(element).includes("line-through");
}

function isUnderline(element: HTMLElement): boolean {
  // Links are underlined by their own style; that is not the author's underline.
  if (element.tagName === "A") return false;
  return element.tagName === "U" || decorations(element).includes("underline");
}

function wrapLines(inner: string, open: string, close: string): string {
  return inner
    .split("\n")
    .map((line) => {
      const [, lead, core, trail] = /^(\s*)(.*?)(\s*)$/s.exec(line)!;
      return core ? `${lead}${open}${core}${close}${trail}` : line;
    })
    .join("\n");
}

function subText(node: Node, context: Context, after = "\n"): string {
  const out = new Writer(after);
  walkChildren(node, out, context);
  return out.text();
}

function walkChildren(node: Node, out: Writer, context: Context): void {
  for (let child = node.firstChild; child; child = child.nextSibling) walk(child, out, context);
}

function writeText(data: string, out: Writer, context: Context): void {
  if (context.inPre) {
    out.write(data.replace(/\r\n?/g, "\n"));
    return;
  }
  // Source line breaks and indentation are layout, not text.
  const pieces = data.split(/[ \t\n\r\f]+/);
  pieces.forEach((piece, index) => {
    if (index > 0) out.space();
    out.write(piece);
  });
}

function walk(node: Node, out: Writer, context: Context): void {
  if (node.nodeType === Node.TEXT_NODE) {
    writeText((node as Text).data, out, context);
    return;
  }
  if (node.nodeType !== Node.ELEMENT_NODE) return;
  const element = node as HTMLElement;
  const tag = element.tagName;
  if (DROPPED.has(tag)) return;
  if (tag === "BR") {
    out.newline();
    return;
  }
  if (context.inPre) {
    walkChildren(element, out, context);
    return;
  }
  if (tag === "PRE") {
    out.startLine();
    const code = subText(element, { inPre: true }).replace(/\n$/, "");
    out.write("```\n" + code + "\n```\n");
    return;
  }
  if (tag === "CODE") {
    const code = (element.textContent ?? "").replace(/\s*\n\s*/g, " ");
    if (code.trim()) out.write(`\`${code}\``);
    return;
  }
  if (tag === "TABLE") {
    out.startLine();
    out.write(tableMarkup(element as HTMLTableElement));
    out.endLine();
    return;
  }
  if (tag === "UL" || tag === "OL") {
    out.startLine();
    listItems(element, out, context);
    return;
  }
  if (tag === "BLOCKQUOTE") {
    out.startLine();
    const inner = subText(element, context).replace(/\n+$/, "");
    out.write(inner.split("\n").map((line) => `> ${line}`).join("\n"));
    out.endLine();
    return;
  }
  const block = LINE_BLOCKS.has(tag) || tag === "LI";
  if (block) out.startLine();
  let inner = subText(element, context, out.last);
  if (isStrike(element)) inner = wrapLines(inner, "˜", "˜");
  if (isUnderline(element)) inner = wrapLines(inner, "<u>", "</u>");
  if (isItalic(element)) inner = wrapLines(inner, "_", "_");
  if (isBold(element)) inner = wrapLines(inner, "*", "*");
  out.write(inner);
  if (block) out.endLine();
}

function listItems(list: HTMLElement, out: Writer, context: Context): void {
  const ordered = list.tagName === "OL";
  const start = ordered ? Number((list as HTMLOListElement).start) || 1 : 1;
  let position = 0;
  for (let child = list.firstChild; child; child = child.nextSibling) {
    if (child.nodeType === Node.ELEMENT_NODE && (child as Element).tagName === "LI") {
      out.startLine();
      out.write(ordered ? `${start + position}. ` : "- ");
      out.write(subText(child, context).trim());
      out.endLine();
      position += 1;
    } else walk(child, out, context);
  }
}

/** A cell's markup on one line, with its bars kept inside the cell. */
function cellText(cell: HTMLTableCellElement): string {
  return subText(cell, { inPre: false }).replace(/\s*\n\s*/g, " ").trim().replace(/\|/g, "\\|");
}

/** The cells of a table as a grid: a cell spanning rows or columns fills them, its value in the first. */
function tableGrid(table: HTMLTableElement): string[][] {
  const grid: string[][] = [];
  const rows = Array.from(table.rows);
  rows.forEach((row, r) => {
    grid[r] ??= [];
    let c = 0;
    for (const cell of Array.from(row.cells)) {
      while (grid[r]![c] !== undefined) c += 1;
      const rowSpan = Math.min(Math.max(cell.rowSpan || 1, 1), rows.length - r);
      const colSpan = Math.max(cell.colSpan || 1, 1);
      const text = cellText(cell);
      for (let dr = 0; dr < rowSpan; dr++) {
        grid[r + dr] ??= [];
        for (let dc = 0; dc < colSpan; dc++) grid[r + dr]![c + dc] = dr === 0 && dc === 0 ? text : "";
      }
      c += colSpan;
    }
  });
  return grid;
}

function tableMarkup(table: HTMLTableElement): string {
  const grid = tableGrid(table);
  let top = Infinity, bottom = -1, left = Infinity, right = -1;
  grid.forEach((row, r) =>
    row.forEach((cell, c) => {
      if (!cell) return;
      top = Math.min(top, r);
      bottom = Math.max(bottom, r);
      left = Math.min(left, c);
      right = Math.max(right, c);
    }),
  );
  if (bottom === -1) return "";
  const rows: string[][] = [];
  for (let r = top; r <= bottom; r++) {
    const row: string[] = [];
    for (let c = left; c <= right; c++) row.push(grid[r]?.[c] ?? "");
    rows.push(row);
  }
  const filled = rows.flat().filter((cell) => cell !== "");
  if (filled.length === 1) return filled[0]!;
  const line = (cells: string[]) => `| ${cells.join(" | ")} |`;
  const [header, ...body] = rows;
  return [line(header!), line(header!.map(() => "---")), ...body.map(line)].join("\n");
}

export function markupFromHtml(html: string): string {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const out = new Writer();
  walkChildren(doc.body, out, { inPre: false });
  return out
    .text()
    .replace(/\n{3,}/g, "\n")
    .trim();
}

/** Tabs and runs of spaces keep their width once the text is shown as rich content. */
export function keepSpacing(text: string): string {
  return text.replace(/\t/g, "\u00A0".repeat(4)).replace(/ {2,}/g, (run) => "\u00A0".repeat(run.length));
}

/** The markup a paste inserts: from the HTML flavour when there is one, else the plain text. */
export function pastedMarkup(clipboard: { html?: string | null; text?: string | null }): string {
  const html = clipboard.html?.trim() ? markupFromHtml(clipboard.html) : null;
  return keepSpacing(html ?? (clipboard.text ?? "").replace(/\r\n?/g, "\n"));
}
