import { describe, expect, it } from "vitest";
import { keepSpacing, markupFromHtml, pastedMarkup } from "./pasteToMarkup";

describe("pasted HTML to markup", () => {
  it.each<[string, string, string]>([
    ["bold by tag", "<b>a</b> <strong>b</strong>", "*a* *b*"],
    ["bold by weight", '<span style="font-weight: 700">a</span> <span style="font-weight:bold">b</span> <span style="font-weight:bolder">c</span>', "*a* *b* *c*"],
    ["a weight under 600 is not bold", '<span style="font-weight:500">a</span>', "a"],
    ["a wrapper that says normal weight is not bold", '<b style="font-weight:normal"><p>a</p><p><b>b</b></p></b>', "a\n*b*"],
    ["italic", "<i>a</i> <em>b</em>", "_a_ _b_"],
    ["strike uses small tildes", "<s>a</s> <del>b</del> <strike>c</strike>", "˜a˜ ˜b˜ ˜c˜"],
    ["underline", "<u>a</u>", "<u>a</u>"],
    ["styles by CSS", '<span style="font-style:italic">a</span> <span style="text-decoration:line-through">b</span> <span style="text-decoration: underline">c</span>', "_a_ ˜b˜ <u>c</u>"],
    ["links give their text only", '<a href="javascript:alert(1)" style="text-decoration:underline">clique</a>', "clique"],
    ["spaces around a bold run stay outside", "a<b> b </b>c", "a *b* c"],
    ["inline code", "use <code>npm  ci</code> now", "use `npm  ci` now"],
    ["preformatted block keeps its lines", "<pre>a\n  b\n</pre>", "```\na\n  b\n```"],
    ["code inside a preformatted block", "<pre><code>x *y*</code></pre>", "```\nx *y*\n```"],
    ["dropped elements", "<head><title>t</title><style>p{}</style><meta x></head><script>alert(1)</script><link rel=x>ok", "ok"],
    ["paragraphs, divs and headings end lines", "<h1>Título</h1><p>um</p><div>dois</div>três", "Título\num\ndois\ntrês"],
    ["source whitespace is layout", "<p>\n    um\n    dois\n</p>\n<p>três</p>", "um dois\ntrês"],
    ["line breaks", "a<br>b", "a\nb"],
    ["three or more newlines become one", "<p>a</p><br><br><br><p>b</p>", "a\nb"],
    ["the result is trimmed", "<p> </p><p>a</p><br><br>", "a"],
    ["lists keep their items", "<ul><li>a</li><li>b</li></ul><ol><li>c</li><li>d</li></ol>", "- a\n- b\n1. c\n2. d"],
    ["quotes", "<blockquote><p>a</p><p>b</p></blockquote>", "> a\n> b"],
    ["images become nothing", '<img src="https://tracker.example/x.png" onerror="alert(1)">texto', "texto"],
    ["event handlers and tags in text stay text", '<div onclick="alert(1)">&lt;script&gt;alert(1)&lt;/script&gt;</div>', "<script>alert(1)</script>"],
  ])("%s", (_name, html, markup) => {
    expect(markupFromHtml(html)).toBe(markup);
  });
});

describe("pasted tables", () => {
  const table = (rows: string) => `<table><tbody>${rows}</tbody></table>`;

  it.each<[string, string, string]>([
    ["a pipe table with a separator row", table("<tr><td>a</td><td>b</td></tr><tr><td>1</td><td>2</td></tr>"), "| a | b |\n| --- | --- |\n| 1 | 2 |"],
    [
      "a spreadsheet range with an empty first row and column keeps only the filled rectangle",
      table("<tr><td></td><td></td><td></td></tr><tr><td></td><td>Nome</td><td>Nota</td></tr><tr><td></td><td>Ana</td><td>9</td></tr><tr><td></td><td></td><td></td></tr>"),
      "| Nome | Nota |\n| --- | --- |\n| Ana | 9 |",
    ],
    ["a single filled cell is its text", table("<tr><td></td><td><b>só</b></td></tr><tr><td></td><td></td></tr>"), "*só*"],
    ["an empty table is nothing", table("<tr><td> </td></tr>") + "x", "x"],
    ["bars inside cells are escaped", table("<tr><td>a|b</td><td>c</td></tr>"), "| a\\|b | c |\n| --- | --- |"],
    [
      "spanning cells are expanded with the value in the first",
      table('<tr><td colspan="2">ab</td><td>c</td></tr><tr><td rowspan="2">d</td><td>e</td><td>f</td></tr><tr><td>g</td><td>h</td></tr>'),
      "| ab |  | c |\n| --- | --- | --- |\n| d | e | f |\n|  | g | h |",
    ],
    ["a row span past the end is cut", table('<tr><td rowspan="9">a</td><td>b</td></tr>'), "| a | b |\n| --- | --- |"],
    ["text around a table is on lines of its own", "antes" + table("<tr><td>a</td><td>b</td></tr>") + "depois", "antes\n| a | b |\n| --- | --- |\ndepois"],
    ["cell line breaks become spaces", table("<tr><td>a<br>b</td><td>c</td></tr>"), "| a b | c |\n| --- | --- |"],
  ])("%s", (_name, html, markup) => {
    expect(markupFromHtml(html)).toBe(markup);
  });
});

describe("pasted text", () => {
  it("tabs and runs of spaces keep their width", () => {
    expect(keepSpacing("a\tb  c d   e")).toBe("a\u00A0\u00A0\u00A0\u00A0b\u00A0\u00A0c d\u00A0\u00A0\u00A0e");
  });

  it.each<[string, { html?: string; text?: string }, string]>([
    ["plain text when there is no HTML", { text: "linha 1\r\nlinha 2" }, "linha 1\nlinha 2"],
    ["plain text when the HTML is blank", { html: "  ", text: "x" }, "x"],
    ["the HTML flavour when there is one", { html: "<b>x</b>", text: "x" }, "*x*"],
    ["spacing rules apply to converted HTML too", { html: "<pre>a\tb</pre>" }, "```\na\u00A0\u00A0\u00A0\u00A0b\n```"],
    ["nothing at all", {}, ""],
  ])("%s", (_name, clipboard, markup) => {
    expect(pastedMarkup(clipboard)).toBe(markup);
  });
});
