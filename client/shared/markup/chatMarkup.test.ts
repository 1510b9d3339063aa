import { describe, expect, it } from "vitest";
import { parseChatMarkup, webAddressesOf, type BlockNode, type InlineNode } from "./chatMarkup";

const names = new Map([
  ["ana dona", "1"],
  ["ana", "9"],
  ["bruno", "2"],
]);

/** The inline nodes of a one-line text. */
function line(text: string): InlineNode[] {
  const blocks = parseChatMarkup(text, names);
  expect(blocks).toHaveLength(1);
  const block = blocks[0]!;
  if (block.type !== "lines") throw new Error(`not a line: ${block.type}`);
  expect(block.lines).toHaveLength(1);
  return block.lines[0]!;
}

/** Every text a reader would see, in order, flattened. */
function visible(nodes: readonly InlineNode[]): string {
  return nodes.map((node) => ("children" in node ? visible(node.children) : node.text)).join("");
}

describe("inline markup", () => {
  it.each<[string, string, InlineNode[]]>([
    ["bold with two stars", "a **b** c", [{ type: "text", text: "a " }, { type: "bold", children: [{ type: "text", text: "b" }] }, { type: "text", text: " c" }]],
    ["bold with one star", "*b*", [{ type: "bold", children: [{ type: "text", text: "b" }] }]],
    ["italic", "_i_", [{ type: "italic", children: [{ type: "text", text: "i" }] }]],
    ["strike in three spellings", "~~a~~ ~b~ ˜c˜", [
      { type: "strike", children: [{ type: "text", text: "a" }] },
      { type: "text", text: " " },
      { type: "strike", children: [{ type: "text", text: "b" }] },
      { type: "text", text: " " },
      { type: "strike", children: [{ type: "text", text: "c" }] },
    ]],
    ["underline", "<u>u</u>", [{ type: "underline", children: [{ type: "text", text: "u" }] }]],
    ["nested bold in italic", "_a **b**_", [{ type: "italic", children: [{ type: "text", text: "a " }, { type: "bold", children: [{ type: "text", text: "b" }] }] }]],
    ["inline code kept verbatim", "`*not bold*`", [{ type: "code", text: "*not bold*" }]],
    ["snake_case stays text", "snake_case_name", [{ type: "text", text: "snake_case_name" }]],
    ["arithmetic stays text", "2*3*4", [{ type: "text", text: "2*3*4" }]],
    ["markers around spaces stay text", "x * a * y", [{ type: "text", text: "x * a * y" }]],
    ["an unclosed marker stays text", "**open", [{ type: "text", text: "**open" }]],
  ])("%s", (_name, text, expected) => {
    expect(line(text)).toEqual(expected);
  });

  it.each<[string, string, InlineNode | null]>([
    ["a known name, any case, longest first", "@Ana Dona", { type: "mention", text: "@Ana Dona", userId: "1" }],
    ["a shorter known name", "@ana", { type: "mention", text: "@ana", userId: "9" }],
    ["@Todos in any case", "@TODOS", { type: "everyone", text: "@TODOS" }],
    ["@all", "@all", { type: "everyone", text: "@all" }],
    ["an unknown name", "@fulano", null],
    ["a known name glued to more letters", "@brunoo", null],
  ])("mentions: %s", (_name, text, expected) => {
    const nodes = line(text);
    if (expected) expect(nodes[0]).toEqual(expected);
    else expect(nodes).toEqual([{ type: "text", text }]);
  });

  it.each<[string, string, { text: string; href: string } | null]>([
    ["a web address, trailing punctuation left out", "veja https://example.com/a_b_c).", { text: "https://example.com/a_b_c", href: "https://example.com/a_b_c" }],
    ["parentheses that belong to the address", "https://example.com/wiki/A_(b)", { text: "https://example.com/wiki/A_(b)", href: "https://example.com/wiki/A_(b)" }],
    ["an e-mail address", "ana@example.com.br", { text: "ana@example.com.br", href: "mailto:ana@example.com.br" }],
    ["a bare domain goes over https", "zibo.app/precos", { text: "zibo.app/precos", href: "https://zibo.app/precos" }],
    ["a script address is not a link", "javascript:alert(1)", null],
    ["a data address is not a link", "data:text/html,<script>alert(1)</script>", null],
    ["a domain glued to a word is not a link", "arquivo.combinado", null],
  ])("links: %s", (_name, text, expected) => {
    const link = line(text).find((node) => node.type === "link");
    if (expected) expect(link).toMatchObject(expected);
    else expect(link).toBeUndefined();
  });

  it("sets emoji sequences apart, flags and joined ones whole", () => {
    const nodes = line("oi 👍🏽 🇧🇷 👩‍💻!");
    expect(nodes.filter((n) => n.type === "emoji").map((n) => (n as { text: string }).text)).toEqual(["👍🏽", "🇧🇷", "👩‍💻"]);
  });
});

describe("blocks", () => {
  it("reads code fences, quotes, bullets, numbered items and plain lines", () => {
    const text = ["antes", "```", "const a = **1**;", "```", "> citação", "- um", "* dois", "3. três", "fim"].join("\n");
    expect(parseChatMarkup(text).map((b) => b.type)).toEqual(["lines", "code_block", "quote", "bullet", "bullet", "numbered", "lines"]);
    expect(parseChatMarkup(text)[1]).toEqual({ type: "code_block", text: "const a = **1**;" });
    expect(parseChatMarkup("7. sete")[0]).toMatchObject({ type: "numbered", number: "7" });
  });

  it("keeps an unclosed fence as text", () => {
    const blocks = parseChatMarkup("```\nsem fim");
    expect(blocks.every((b) => b.type !== "code_block")).toBe(true);
  });

  it("reads a table with escaped bars, and leaves a table without separator as lines", () => {
    const [table] = parseChatMarkup("| a | b |\n|---|:-:|\n| 1 \\| 2 | 3 |") as [Extract<BlockNode, { type: "table" }>];
    expect(table.type).toBe("table");
    expect(table.header.map(visible)).toEqual(["a", "b"]);
    expect(table.rows.map((row) => row.map(visible))).toEqual([["1 | 2", "3"]]);
    expect(parseChatMarkup("| a |\n| b |")[0]?.type).toBe("lines");
  });
});

describe("hostile text", () => {
  it.each([
    ["an HTML tag with a handler", "<img src=x onerror=alert(1)>"],
    ["a script element", "<script>alert('x')</script>"],
    ["a right-to-left override", "\u202Eevil.exe"],
    ["the parser's own markers", "\uE0000\uE001 texto"],
  ])("keeps %s as literal text", (_name, text) => {
    const blocks = parseChatMarkup(text);
    expect(blocks).toHaveLength(1);
    const shown = blocks[0]!.type === "lines" ? blocks[0]!.lines.map(visible).join("") : "";
    expect(shown).toBe(text.replace(/[\uE000\uE001]/g, "\uFFFD"));
  });

  it("bounds deep nesting and very long messages", () => {
    const deep = "_*".repeat(5_000) + "x" + "*_".repeat(5_000);
    expect(visible(line(deep)).replace(/[*_]/g, "")).toBe("x");
    const long = ("a*b_c ~d " + "x".repeat(80)).repeat(1_100);
    // A parser that went quadratic here would run into the test's timeout.
    expect(visible(line(long))).toBe(long);
  });
});

describe("web addresses for previews", () => {
  it("lists each distinct http(s) address once, trimmed", () => {
    expect(webAddressesOf("a https://x.com/a. b https://x.com/a, http://y.org/?q=1! mailto:c@d.com zibo.app")).toEqual([
      "https://x.com/a",
      "http://y.org/?q=1",
    ]);
  });
});
