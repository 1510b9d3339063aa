import { describe, expect, it } from "vitest";
import { activeSidebarSection, fixedLinks, sectionTarget } from "./sidebarSections";

describe("active sidebar section", () => {
  it.each([
    ["chat", "/c/e/notes", "chat"],
    ["bogus", "/c/e/notes", "notes"],
    [null, "/c/e/chat/12/messages", "chat"],
    [null, "/c/e/my-tasks/list", "tasks"],
    [null, "/c/e/my-tasks/calendar", "calendar"],
    [null, "/c/e/notes", "notes"],
    [null, "/c/e/settings", "home"],
    [null, "/c/e", "home"],
  ])("sidebar=%j at %s → %s", (param, path, expected) => expect(activeSidebarSection(param, path)).toBe(expected));
});

describe("section targets and fixed links", () => {
  it.each([
    ["home", "/c/u"],
    ["tasks", "/c/u/my-tasks/list"],
    ["calendar", "/c/u/my-tasks/calendar"],
    ["notes", "/c/u/notes"],
  ] as const)("%s → %s", (section, target) => expect(sectionTarget(section, "u")).toBe(target));

  it.each([
    ["", true, ["settings", "environments", "forms", "models", "trash"]],
    ["https://help.example.test", true, ["settings", "environments", "forms", "models", "help", "trash"]],
    // Members are turned away from the enterprise settings and its forms, so they are not offered.
    ["", false, ["environments", "models", "trash"]],
  ])("help at %j, may manage %s → %j", (help, mayManage, keys) => {
    expect(fixedLinks("u", help, mayManage).map((l) => l.key)).toEqual(keys);
  });
});
