import { afterEach, describe, expect, it } from "vitest";
import { initialSidebarOpen, shouldToggleSidebar, sidebarCookie, type ShortcutEvent } from "./sidebarState";

describe("sidebar open state", () => {
  it.each([
    ["stored false", "false", "sidebar_state=true", false],
    ["stored true", "true", "sidebar_state=false", true],
    ["stored junk falls back to the cookie", "yes", "a=1; sidebar_state=false", false],
    ["stored JSON-ish junk, cookie open", '"false"', "sidebar_state=true", true],
    ["nothing stored, no cookie", null, "", true],
    ["cookie junk", null, "sidebar_state=maybe", true],
  ])("%s", (_label, stored, cookie, expected) => expect(initialSidebarOpen(stored, cookie)).toBe(expected));

  it("writes a seven-day cookie for the whole site", () => {
    expect(sidebarCookie(false)).toBe("sidebar_state=false; path=/; max-age=604800");
  });
});

describe("Cmd/Ctrl+B", () => {
  afterEach(() => {
    document.body.innerHTML = "";
  });

  function press(target: EventTarget | null, overrides: Partial<ShortcutEvent> = {}): boolean {
    return shouldToggleSidebar({ key: "b", metaKey: true, ctrlKey: false, defaultPrevented: false, target, ...overrides });
  }

  function element(html: string): Element {
    document.body.innerHTML = html;
    return document.body.querySelector("[data-target]") ?? document.body;
  }

  it.each([
    ["Cmd+B on the page", () => press(document.body), true],
    ["Ctrl+B on the page", () => press(document.body, { metaKey: false, ctrlKey: true }), true],
    ["Ctrl+Shift+B (capital) on the page", () => press(document.body, { key: "B", metaKey: false, ctrlKey: true }), true],
    ["B alone", () => press(document.body, { metaKey: false }), false],
    ["another letter", () => press(document.body, { key: "k" }), false],
    ["already handled", () => press(document.body, { defaultPrevented: true }), false],
    ["in a message box", () => press(element('<textarea data-target></textarea>')), false],
    ["in an input", () => press(element('<input data-target />')), false],
    ["in a select", () => press(element('<select data-target></select>')), false],
    ["in a text box role", () => press(element('<div role="textbox"><span data-target></span></div>')), false],
    ["in an editable element", () => press(element('<div contenteditable="true"><p data-target>x</p></div>')), false],
    ["a card editor on the page", () => press(element('<div data-card-editor></div><button data-target></button>')), false],
    ["on a button", () => press(element("<button data-target></button>")), true],
  ])("%s → %s", (_label, run, expected) => expect(run()).toBe(expected));
});
