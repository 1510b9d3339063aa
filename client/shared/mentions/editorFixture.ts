import { select } from "./editing";

/**
 * Test fixture: an editable area from HTML where "|" marks the caret, or "[" and "]" a
 * selection, inside text nodes.
 */
export function areaWith(html: string): HTMLDivElement {
  const root = document.createElement("div");
  root.contentEditable = "true";
  root.innerHTML = html;
  document.body.replaceChildren(root);
  const range = document.createRange();
  let started = false;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const texts: Text[] = [];
  for (let node = walker.nextNode(); node; node = walker.nextNode()) texts.push(node as Text);
  for (const text of texts) {
    for (const mark of ["[", "|", "]"]) {
      const index = text.data.indexOf(mark);
      if (index === -1) continue;
      text.deleteData(index, 1);
      if (mark === "]") range.setEnd(text, index);
      else {
        range.setStart(text, index);
        if (mark === "|") range.collapse(true);
        started = true;
      }
    }
  }
  if (started) select(range);
  return root;
}

/** The area's HTML with the caret put back as "|" (collapsed selections only). */
export function withCaretMark(root: HTMLElement): string {
  const selection = document.getSelection();
  const clone = root.cloneNode(true) as HTMLElement;
  if (selection && selection.rangeCount > 0 && selection.isCollapsed) {
    const range = selection.getRangeAt(0);
    const path: number[] = [];
    for (let node: Node = range.startContainer; node !== root; node = node.parentNode!) {
      path.unshift([...node.parentNode!.childNodes].indexOf(node as ChildNode));
    }
    let target: Node = clone;
    for (const index of path) target = target.childNodes[index]!;
    if (target.nodeType === Node.TEXT_NODE) (target as Text).insertData(range.startOffset, "|");
    else target.insertBefore(document.createTextNode("|"), target.childNodes[range.startOffset] ?? null);
  }
  return clone.innerHTML.replaceAll("\u200B", "");
}
