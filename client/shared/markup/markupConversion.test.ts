import { describe, expect, it } from "vitest";
import { parseChatMarkup, type BlockNode, type InlineNode } from "./chatMarkup";
import { markupFromContent } from "./contentToMarkup";
import { contentFromMarkup } from "./markupToContent";
import { createMentionToken } from "../mentions/mentionToken";

/** An input area holding the given content (test fixtures only; the app never parses HTML). */
function area(html: string): HTMLDivElement {
  const root = document.createElement("div");
  root.innerHTML = html;
  return root;
}

function rebuilt(markup: string): HTMLDivElement {
  const root = document.createElement("div");
  root.appendChild(contentFromMarkup(markup));
  return root;
}

describe("content to markup", () => {
  it.each<[string, string, string]>([
    ["empty area", "", ""],
    ["only line breaks", "<div><br></div><br>", ""],
    ["plain text", "olá", "olá"],
    ["bold and strong", "<b>a</b> <strong>b</strong>", "*a* *b*"],
    ["italic and emphasis", "<i>a</i> <em>b</em>", "_a_ _b_"],
    ["underline", "<u>a</u>", "<u>a</u>"],
    ["strike in three tags", "<s>a</s><strike>b</strike><del>c</del>", "~a~~b~~c~"],
    ["nested emphasis", "<b>a <i>b</i></b>", "*a _b_*"],
    ["spaces stay outside the markers", "x<b> bold </b>y", "x *bold* y"],
    ["an emphasis holding only spaces writes the spaces", "a<b> </b>b", "a b"],
    ["emphasis across a line break marks each line", "<b>a<br>b</b>", "*a*\n*b*"],
    ["inline code keeps its text verbatim", "<code>a <b>*b*</b></code>", "`a *b*`"],
    ["code block", "<pre>const a = 1;<br>a *= 2;</pre>", "```\nconst a = 1;\na *= 2;\n```"],
    ["code element inside a code block is not inline code", "<pre><code>x</code></pre>", "```\nx\n```"],
    ["quote of two lines", "<blockquote>a<br>b</blockquote>", "> a\n> b"],
    ["bullet list", "<ul><li>a</li><li><b>b</b></li></ul>", "- a\n- *b*"],
    ["numbered list counts positions", "<ol><li>a</li><li>b</li></ol>", "1. a\n2. b"],
    ["numbered list from its start", '<ol start="3"><li>a</li><li>b</li></ol>', "3. a\n4. b"],
    ["divs end their lines", "<div>a</div><div>b</div>", "a\nb"],
    ["a trailing break inside a block is not an extra line", "<div>a<br></div><div>b</div>", "a\nb"],
    ["an empty line between blocks", "<div>a<br><br></div><div>b</div>", "a\n\nb"],
    ["text before a list ends its line", "a<ul><li>b</li></ul>c", "a\n- b\nc"],
    ["trailing newlines are removed", "a<br><br><br>", "a"],
    ["non-breaking spaces are plain spaces", "a\u00A0\u00A0b", "a  b"],
    ["caret anchors are dropped", "<code>\u200B</code>a", "a"],
    ["tags written as text stay text", "&lt;b&gt;x&lt;/b&gt;", "<b>x</b>"],
  ])("%s", (_name, html, markup) => {
    expect(markupFromContent(area(html))).toBe(markup);
  });

  it.each<["plain" | "bracket", string]>([
    ["plain", "oi @Ana Souza e @Todos"],
    ["bracket", "oi @[Ana Souza](User:7) e @[Todos](User:all)"],
  ])("writes mention tokens in %s form", (form, markup) => {
    const root = area("oi ");
    root.appendChild(createMentionToken(document, { userId: 7, name: "Ana Souza", instanceId: "a" }));
    root.append(" e ");
    root.appendChild(createMentionToken(document, { userId: "all", name: "Todos", instanceId: "b" }));
    expect(markupFromContent(root, form)).toBe(markup);
  });

  it("an area holding only a mention is not empty", () => {
    const root = area("");
    root.appendChild(createMentionToken(document, { userId: 1, name: "Bia", instanceId: "x" }));
    expect(markupFromContent(root)).toBe("@Bia");
  });
});

describe("markup to content", () => {
  it.each<[string, string, string]>([
    ["plain lines separated by breaks", "a\nb", "<div>a<br>b</div>"],
    ["an empty last line keeps its break", "a\n", "<div>a<br><br></div>"],
    ["bold with one or two stars", "*a* **b**", "<div><b>a</b> <b>b</b></div>"],
    ["italic, underline, inline code", "_a_ <u>b</u> `c`", "<div><i>a</i> <u>b</u> <code>c</code></div>"],
    ["strike in three spellings", "~~a~~ ~b~ ˜c˜", "<div><s>a</s> <s>b</s> <s>c</s></div>"],
    ["addresses keep their markers", "http://x.com/a_b_c a_b@c.com x.com/*y*", "<div>http://x.com/a_b_c a_b@c.com x.com/*y*</div>"],
    ["bullets in three spellings", "- a\n* b\n+ c", "<ul><li>a</li><li>b</li><li>c</li></ul>"],
    ["numbered items keep their start", "2. a\n3. b", '<ol start="2"><li>a</li><li>b</li></ol>'],
    ["consecutive quote lines join", "> a\n>b", "<blockquote>a<br>b</blockquote>"],
    ["fenced lines make a code block, markers verbatim", "```\n*a*\n<b>\n```", "<pre>*a*<br>&lt;b&gt;</pre>"],
    ["an unclosed fence stays text", "```\na", "<div>```<br>a</div>"],
    ["text that looks like HTML stays text", "<img src=x onerror=alert(1)>", "<div>&lt;img src=x onerror=alert(1)&gt;</div>"],
    ["mentions come back as plain text", "@Ana oi", "<div>@Ana oi</div>"],
  ])("%s", (_name, markup, html) => {
    expect(rebuilt(markup).innerHTML).toBe(html);
  });

  it("never makes elements other than the formatting ones", () => {
    const root = rebuilt('<script>alert(1)</script>\n> <a href="javascript:x">y</a>\n```\n<iframe>\n```');
    const tags = new Set([...root.querySelectorAll("*")].map((element) => element.tagName));
    expect([...tags].every((tag) => ["DIV", "BR", "BLOCKQUOTE", "PRE"].includes(tag))).toBe(true);
  });
});

/** What a reader of the sent message sees, block by block. */
function rendered(markup: string): string[] {
  const inline = (nodes: readonly InlineNode[]): string =>
    nodes
      .map((node) => {
        if ("children" in node) return `${node.type[0]!.toUpperCase()}(${inline(node.children)})`;
        if (node.type === "code") return `C(${node.text})`;
        return node.text;
      })
      .join("");
  return parseChatMarkup(markup).map((block: BlockNode) => {
    switch (block.type) {
      case "code_block":
        return `code:${block.text}`;
      case "lines":
        return block.lines.map(inline).join("/");
      case "quote":
        return `quote:${inline(block.children)}`;
      case "bullet":
        return `bullet:${inline(block.children)}`;
      case "numbered":
        return `${block.number}:${inline(block.children)}`;
      case "table":
        return "table";
    }
  });
}

describe("round trip through the renderer", () => {
  it.each<[string, string, string[]]>([
    ["emphasis", "<b>negrito</b> <i>itálico</i> <u>sub</u> <s>risco</s>", ["B(negrito) I(itálico) U(sub) S(risco)"]],
    ["bold with a trailing space still renders bold", "<b>tudo </b>certo", ["B(tudo) certo"]],
    ["nested", "<i>a <b>b</b></i>", ["I(a B(b))"]],
    ["code keeps stars", "<code>2*3*4</code>", ["C(2*3*4)"]],
    ["lines", "<div>a</div><div>b</div>", ["a/b"]],
    ["list then text", "<ul><li>um</li><li>dois</li></ul><div>fim</div>", ["bullet:um", "bullet:dois", "fim"]],
    ["numbered", "<ol><li>um</li><li>dois</li></ol>", ["1:um", "2:dois"]],
    ["quote of two lines", "<blockquote>a<br><b>b</b></blockquote>", ["quote:a", "quote:B(b)"]],
    ["code block", "<pre>x = *1*<br>y</pre>", ["code:x = *1*\ny"]],
  ])("%s", (_name, html, blocks) => {
    expect(rendered(markupFromContent(area(html)))).toEqual(blocks);
  });

  it.each([
    "olá *mundo*",
    "a\n\nb",
    "- um\n- dois\n\ndepois",
    "3. três\n4. quatro",
    "> citação\n> segunda",
    "```\ncódigo *cru*\n\n```",
    "_a *b*_ <u>c</u> ~d~ `e`",
    "antes\n```\nx\n```\ndepois",
  ])("markup survives a draft reopened: %j", (markup) => {
    expect(markupFromContent(rebuilt(markup))).toBe(markup);
  });
});
