/**
 * The light markup message text travels in, parsed into a tree of plain values. Nothing here
 * produces HTML: the renderer turns the tree into React text nodes, so whatever a message
 * holds (tags, script addresses, direction overrides) stays literal text.
 */

export type InlineNode =
  | { type: "text"; text: string }
  | { type: "emoji"; text: string }
  | { type: "bold" | "italic" | "strike" | "underline"; children: InlineNode[] }
  | { type: "code"; text: string }
  | { type: "mention"; text: string; userId: string }
  | { type: "everyone"; text: string }
  | { type: "link"; text: string; href: string; kind: "web" | "email" };

export type BlockNode =
  | { type: "code_block"; text: string }
  | { type: "lines"; lines: InlineNode[][] }
  | { type: "quote"; children: InlineNode[] }
  | { type: "bullet"; children: InlineNode[] }
  | { type: "numbered"; number: string; children: InlineNode[] }
  | { type: "table"; header: InlineNode[][]; rows: InlineNode[][][] };

/** People a message may mention, by lower-cased name → user id. */
export type KnownNames = ReadonlyMap<string, string>;

const NO_NAMES: KnownNames = new Map();

/** Emphasis nests, but not without end: deeper runs stay as written. */
const MAX_NESTING = 6;
/** Emphasis is looked for in lines up to this length; longer ones show their markers as written. */
const MAX_EMPHASIS_LINE = 4_000;
/** Closing markers tried per opening one. */
const MAX_CLOSING_TRIES = 32;

const BARE_DOMAIN_ENDINGS =
  "com|br|net|org|io|so|co|dev|app|ai|gov|edu|info|biz|online|site|store|tech|xyz|cloud|page|link|live|news|blog|design|studio";

const WEB_ADDRESS = String.raw`https?:\/\/[^\s<>]+`;
// Parts are bounded so that a long run of letters costs little to scan.
const EMAIL = String.raw`[\w.+-]{1,64}@[A-Za-z0-9-]{1,63}(?:\.[A-Za-z0-9-]{1,63}){0,8}\.[A-Za-z]{2,24}`;
const BARE_DOMAIN = String.raw`(?<=^|[\s(<])(?:[A-Za-z0-9-]{1,63}\.){1,8}(?:${BARE_DOMAIN_ENDINGS})(?![\w-])(?:\/[^\s<>]*)?`;
const INLINE_CODE = "`[^`\\n]+`";

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

/** Punctuation that ends a sentence rather than an address. */
function trimAddress(address: string): string {
  let end = address.length;
  while (end > 0) {
    const last = address[end - 1]!;
    if (".,;:!?'\"".includes(last)) end -= 1;
    else if (last === ")" && count(address.slice(0, end), "(") < count(address.slice(0, end), ")")) end -= 1;
    else break;
  }
  return address.slice(0, end);
}

function count(text: string, character: string): number {
  return text.split(character).length - 1;
}

/** One pattern for the atoms of a line: inline code, mentions, then addresses. */
function atomPattern(names: KnownNames): RegExp {
  const mentionNames = [...names.keys(), "all", "todos"].sort((a, b) => b.length - a.length).map(escapeRegExp);
  const mention = `@(?:${mentionNames.join("|")})(?![\\p{L}\\p{N}_])`;
  return new RegExp(`(${INLINE_CODE})|(${mention})|(${WEB_ADDRESS})|(${EMAIL})|(${BARE_DOMAIN})`, "giu");
}

type Atom = Exclude<InlineNode, { type: "text" | "emoji" | "bold" | "italic" | "strike" | "underline" }>;

// Atoms are set aside behind markers that cannot come from the text (they are removed from it
// first), so emphasis markers inside an address or code never split it.
const OPEN = "\uE000";
const CLOSE = "\uE001";
const MARKER = /\uE000(\d+)\uE001/g;

function setAtomsAside(line: string, pattern: RegExp, names: KnownNames, atoms: Atom[]): string {
  return line.replace(pattern, (match: string, code?: string, mention?: string, web?: string, email?: string, bare?: string) => {
    let atom: Atom;
    let rest = "";
    if (code) atom = { type: "code", text: code.slice(1, -1) };
    else if (mention) {
      const name = mention.slice(1).toLowerCase();
      const userId = names.get(name);
      atom = userId !== undefined ? { type: "mention", text: mention, userId } : { type: "everyone", text: mention };
    } else if (web) {
      const address = trimAddress(web);
      rest = web.slice(address.length);
      atom = { type: "link", text: address, href: address, kind: "web" };
    } else if (email) atom = { type: "link", text: email, href: `mailto:${email}`, kind: "email" };
    else {
      const address = trimAddress(bare ?? match);
      rest = (bare ?? match).slice(address.length);
      atom = { type: "link", text: address, href: `https://${address}`, kind: "web" };
    }
    atoms.push(atom);
    return `${OPEN}${atoms.length - 1}${CLOSE}${rest}`;
  });
}

const EMOJI = /(\p{Regional_Indicator}{2}|\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})?(?:\u200D\p{Extended_Pictographic}(?:\uFE0F|\p{Emoji_Modifier})?)*)/gu;

/** Plain text with its atoms put back and emoji sequences set apart. */
function leaves(text: string, atoms: readonly Atom[]): InlineNode[] {
  const out: InlineNode[] = [];
  const pushText = (plain: string) => {
    for (const [index, part] of plain.split(EMOJI).entries()) {
      if (part === "") continue;
      out.push(index % 2 === 1 ? { type: "emoji", text: part } : { type: "text", text: part });
    }
  };
  let last = 0;
  for (const match of text.matchAll(MARKER)) {
    pushText(text.slice(last, match.index));
    const atom = atoms[Number(match[1])];
    if (atom) out.push(atom);
    last = match.index + match[0].length;
  }
  pushText(text.slice(last));
  return out;
}

interface Delimiter {
  open: string;
  close: string;
  type: "bold" | "italic" | "strike" | "underline";
  /** Single-character markers only count at word edges, so snake_case and 2*3*4 stay text. */
  wordEdges: boolean;
}

const DELIMITERS: readonly Delimiter[] = [
  { open: "**", close: "**", type: "bold", wordEdges: false },
  { open: "~~", close: "~~", type: "strike", wordEdges: false },
  { open: "<u>", close: "</u>", type: "underline", wordEdges: false },
  { open: "*", close: "*", type: "bold", wordEdges: true },
  { open: "_", close: "_", type: "italic", wordEdges: true },
  { open: "~", close: "~", type: "strike", wordEdges: true },
  { open: "˜", close: "˜", type: "strike", wordEdges: true },
];

const WORD = /[\p{L}\p{N}]/u;

function closingAt(text: string, from: number, delimiter: Delimiter): number {
  // The marked text is not empty and neither starts nor ends with a space.
  if (from >= text.length || /\s/.test(text[from]!)) return -1;
  let index = text.indexOf(delimiter.close, from + 1);
  for (let tries = 0; index !== -1 && tries < MAX_CLOSING_TRIES; tries++) {
    const after = text[index + delimiter.close.length];
    const edgeOk = !delimiter.wordEdges || after === undefined || !WORD.test(after);
    if (!/\s/.test(text[index - 1]!) && edgeOk) return index;
    index = text.indexOf(delimiter.close, index + 1);
  }
  return -1;
}

function emphasis(text: string, atoms: readonly Atom[], depth: number): InlineNode[] {
  if (depth >= MAX_NESTING || text.length > MAX_EMPHASIS_LINE) return leaves(text, atoms);
  const out: InlineNode[] = [];
  let plainStart = 0;
  let i = 0;
  while (i < text.length) {
    const delimiter = DELIMITERS.find((d) => text.startsWith(d.open, i));
    if (delimiter) {
      const before = text[i - 1];
      const edgeOk = !delimiter.wordEdges || before === undefined || !WORD.test(before);
      const start = i + delimiter.open.length;
      const end = edgeOk ? closingAt(text, start, delimiter) : -1;
      if (end !== -1) {
        out.push(...leaves(text.slice(plainStart, i), atoms));
        out.push({ type: delimiter.type, children: emphasis(text.slice(start, end), atoms, depth + 1) });
        i = end + delimiter.close.length;
        plainStart = i;
        continue;
      }
      i += delimiter.open.length;
      continue;
    }
    i += 1;
  }
  out.push(...leaves(text.slice(plainStart), atoms));
  return out;
}

function inline(line: string, pattern: RegExp, names: KnownNames): InlineNode[] {
  const atoms: Atom[] = [];
  const clean = line.replace(/[\uE000\uE001]/g, "\uFFFD");
  return emphasis(setAtomsAside(clean, pattern, names, atoms), atoms, 0);
}

const TABLE_SEPARATOR = /^\|(?:\s*:?-+:?\s*\|)+\s*$/;
const isTableRow = (line: string) => line.trim().length > 1 && line.trim().startsWith("|") && line.trim().endsWith("|");

/** The cells of a table row; a backslash keeps a bar inside a cell. */
function cells(line: string): string[] {
  const inner = line.trim().slice(1, -1);
  const out: string[] = [];
  let cell = "";
  for (let i = 0; i < inner.length; i++) {
    if (inner[i] === "\\" && inner[i + 1] === "|") {
      cell += "|";
      i += 1;
    } else if (inner[i] === "|") {
      out.push(cell.trim());
      cell = "";
    } else cell += inner[i];
  }
  out.push(cell.trim());
  return out;
}

function textBlocks(part: string, pattern: RegExp, names: KnownNames): BlockNode[] {
  const blocks: BlockNode[] = [];
  const lines = part.split("\n");
  let pending: InlineNode[][] = [];
  const flush = () => {
    if (pending.length > 0) blocks.push({ type: "lines", lines: pending });
    pending = [];
  };
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i]!;
    if (isTableRow(line) && TABLE_SEPARATOR.test((lines[i + 1] ?? "").trim())) {
      flush();
      const header = cells(line).map((cell) => inline(cell, pattern, names));
      const rows: InlineNode[][][] = [];
      i += 2;
      while (i < lines.length && isTableRow(lines[i]!)) rows.push(cells(lines[i++]!).map((cell) => inline(cell, pattern, names)));
      i -= 1;
      blocks.push({ type: "table", header, rows });
      continue;
    }
    const numbered = /^(\d+)\. (.*)$/.exec(line);
    if (line.startsWith("> ")) {
      flush();
      blocks.push({ type: "quote", children: inline(line.slice(2), pattern, names) });
    } else if (line.startsWith("- ") || line.startsWith("* ")) {
      flush();
      blocks.push({ type: "bullet", children: inline(line.slice(2), pattern, names) });
    } else if (numbered) {
      flush();
      blocks.push({ type: "numbered", number: numbered[1]!, children: inline(numbered[2]!, pattern, names) });
    } else pending.push(inline(line, pattern, names));
  }
  flush();
  return blocks;
}

/** The blocks of a message text: code fences first, then lines, then inline markup. */
export function parseChatMarkup(text: string, names: KnownNames = NO_NAMES): BlockNode[] {
  const pattern = atomPattern(names);
  const blocks: BlockNode[] = [];
  const parts = text.split(/^```[^\n]*(?:\n|$)/m);
  // Odd parts are fenced code, unless the last fence is never closed: then it stays text.
  const unclosed = parts.length % 2 === 0;
  for (const [index, part] of parts.entries()) {
    const chunk = part.replace(/\n$/, "");
    if (index % 2 === 1 && !(unclosed && index === parts.length - 1)) blocks.push({ type: "code_block", text: chunk });
    else if (index % 2 === 1) blocks.push(...textBlocks("```\n" + chunk, pattern, names));
    else if (chunk !== "") blocks.push(...textBlocks(chunk, pattern, names));
  }
  return blocks;
}

/** The inline markup of one line (no blocks): emphasis, code, mentions, addresses and emoji. */
export function parseInlineMarkup(line: string, names: KnownNames = NO_NAMES): InlineNode[] {
  return inline(line, atomPattern(names), names);
}

/** Every distinct web address of a text, for link previews. */
export function webAddressesOf(text: string): string[] {
  const found = new Set<string>();
  for (const match of text.matchAll(new RegExp(WEB_ADDRESS, "gi"))) found.add(trimAddress(match[0]));
  return [...found];
}
