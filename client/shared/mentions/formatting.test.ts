import { describe, expect, it } from "vitest";
import { markupFromContent } from "../markup/contentToMarkup";
import { breakLine } from "./editing";
import { areaWith, withCaretMark } from "./editorFixture";
import { applyFormat, formatStateOf } from "./formatting";
import type { FormatCommand } from "./mentionTypes";

function enabledAndActive(html: string) {
  const state = formatStateOf(areaWith(html));
  const pick = (flag: "enabled" | "active") =>
    (Object.keys(state) as FormatCommand[]).filter((command) => state[command][flag]).sort();
  return { disabled: (Object.keys(state) as FormatCommand[]).filter((c) => !state[c].enabled).sort(), active: pick("active") };
}

describe("button states follow the caret", () => {
  it.each<[string, string, FormatCommand[], FormatCommand[]]>([
    ["plain text", "<div>a|b</div>", [], []],
    ["inside bold and italic", "<div><b><i>a|</i></b></div>", [], ["bold", "italic"]],
    ["inside inline code: no text formatting, no code block", "<div><code>a|</code></div>", ["bold", "codeBlock", "italic", "strike", "underline"], ["inlineCode"]],
    ["inside a code block: only the code block itself and links", "<pre>a|</pre>", ["bold", "bulletList", "inlineCode", "italic", "orderedList", "quote", "strike", "underline"], ["codeBlock"]],
    ["in a numbered list", "<ol><li>a|</li></ol>", [], ["orderedList"]],
    ["in a bullet list", "<ul><li><u>a|</u></li></ul>", [], ["bulletList", "underline"]],
    ["in a quote", "<blockquote><s>a|</s></blockquote>", [], ["quote", "strike"]],
  ])("%s", (_name, html, disabled, active) => {
    expect(enabledAndActive(html)).toEqual({ disabled, active });
  });
});

function after(html: string, ...commands: FormatCommand[]) {
  const root = areaWith(html);
  for (const command of commands) applyFormat(root, command);
  return { html: withCaretMark(root), markup: markupFromContent(root) };
}

describe("formatting commands", () => {
  it.each<[string, string, FormatCommand[], string]>([
    ["bold on a selection", "<div>a [b] c</div>", ["bold"], "a *b* c"],
    ["bold off inside bold", "<div><b>a[b]</b></div>", ["bold"], "ab"],
    ["italic, underline and strike together", "<div>[x]</div>", ["italic", "underline", "strike"], "_<u>~x~</u>_"],
    ["link inserts the address start", "<div>veja |</div>", ["link"], "veja https://"],
    ["inline code strips emphasis from the selection", "<div><b>negrito [e] mais</b></div>", ["inlineCode"], "*negrito* `e` *mais*"],
    ["inline code over mixed emphasis", "<div>[<i>a</i><s>b</s>]</div>", ["inlineCode"], "`ab`"],
    ["a bullet list from a line", "<div>um<br>do|is<br>três</div>", ["bulletList"], "um\n- dois\ntrês"],
    ["a bullet list from selected lines", "<div>[um<br>dois]</div>", ["bulletList"], "- um\n- dois"],
    ["a numbered list replaces a bullet list", "<ul><li>a|</li><li>b</li></ul>", ["orderedList"], "1. a\n2. b"],
    ["and back", "<ol><li>a|</li><li>b</li></ol>", ["bulletList"], "- a\n- b"],
    ["a list inside a quote first turns the quote into a paragraph", "<blockquote>a|<br>b</blockquote>", ["bulletList"], "- a\nb"],
    ["the list command again ends the list", "<ul><li>a|</li><li>b</li></ul>", ["bulletList"], "a\nb"],
    ["a quote from a line", "<div>a<br>|b</div>", ["quote"], "a\n> b"],
    ["quote off", "<blockquote>a|</blockquote>", ["quote"], "a"],
    ["a code block takes the line's text only", "<div><b>x|</b> = 1</div>", ["codeBlock"], "```\nx = 1\n```"],
    ["code block off", "<pre>x|</pre>", ["codeBlock"], "x"],
    ["text formatting does nothing in a code block", "<pre>[x]</pre>", ["bold", "quote", "bulletList"], "```\nx\n```"],
    ["the code block does nothing in inline code", "<div><code>x|</code></div>", ["codeBlock"], "`x`"],
    ["lines lying directly in the area", "um<br>do|is", ["quote"], "um\n> dois"],
    ["an empty line keeps its place before a new list", "<div>a<br><br>b|</div>", ["bulletList"], "a\n\n- b"],
  ])("%s", (_name, html, commands, markup) => {
    expect(after(html, ...commands).markup).toBe(markup);
  });

  it.each<FormatCommand>(["codeBlock", "quote", "bulletList"])("the caret stays in the block that %s made from text lying in the area", (command) => {
    const root = areaWith("x = 1|");
    applyFormat(root, command);
    expect(formatStateOf(root)[command].active).toBe(true);
  });

  it("inline code on an empty selection inside code steps out of it", () => {
    const root = areaWith("<div><code>abc|</code></div>");
    applyFormat(root, "inlineCode");
    document.getSelection()!.getRangeAt(0).insertNode(document.createTextNode("fora"));
    expect(markupFromContent(root)).toBe("`abc`fora");
  });

  it("emphasis on an empty selection applies to what is typed next", () => {
    const root = areaWith("<div>a |</div>");
    applyFormat(root, "bold");
    const range = document.getSelection()!.getRangeAt(0);
    range.insertNode(document.createTextNode("b"));
    expect(markupFromContent(root)).toBe("a *b*");
  });
});

describe("Shift+Enter", () => {
  it.each<[string, string, string]>([
    ["in a list item adds an item with the rest of the line", "<ul><li>ab|cd</li></ul>", "<ul><li>ab</li><li>|cd</li></ul>"],
    ["at the end of an item adds an empty item", "<ol><li>a|</li></ol>", "<ol><li>a</li><li>|<br></li></ol>"],
    ["on an empty item ends the list", "<ul><li>a</li><li>|<br></li></ul>", "<ul><li>a</li></ul><div>|<br></div>"],
    ["on an empty item in the middle splits the list", "<ul><li>a</li><li>|<br></li><li>b</li></ul>", "<ul><li>a</li></ul><div>|<br></div><ul><li>b</li></ul>"],
    ["in a quote breaks the line", "<blockquote>a|b</blockquote>", "<blockquote>a<br>|b</blockquote>"],
    ["at the end of a code block breaks the line with a placeholder", "<pre>x|</pre>", "<pre>x<br>|<br></pre>"],
  ])("%s", (_name, html, expected) => {
    const root = areaWith(html);
    breakLine(root);
    expect(withCaretMark(root)).toBe(expected);
  });
});
