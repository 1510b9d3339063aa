import { describe, expect, it } from "vitest";
import {
  environmentOpenPath,
  readNavigationMemory,
  rememberedFolderOpen,
  rememberedMainRoute,
  rememberRoute,
  withFolderRemembered,
  type NavigationMemory,
} from "./navigationMemory";

const E = "/c/ent";

describe("remembered main route", () => {
  it.each([
    ["/c/ent", { route: E }],
    ["/c/ent/", { route: E }],
    ["/c/ent?tab=1#x", { route: E }],
    ["/c/ent/notification", { route: `${E}/notification` }],
    ["/c/ent/notes/", { route: `${E}/notes` }],
    ["/c/ent/calendar", { route: `${E}/calendar` }],
    ["/c/ent/graphics", { route: `${E}/graphics` }],
    ["/c/ent/f/12", { route: `${E}/f/12` }],
    ["/c/ent/e/env/k", { route: `${E}/e/env/k`, environment: { uuid: "env", view: "k" } }],
    ["/c/ent/e/env/list?listkanban_search=a", { route: `${E}/e/env/list`, environment: { uuid: "env", view: "list" } }],
    ["/c/ent/e/env/t/55/k", { route: `${E}/e/env/k`, environment: { uuid: "env", view: "k" } }],
    ["/c/ent/e/env/t/55/card", { route: `${E}/e/env/k`, environment: { uuid: "env", view: "k" } }],
    ["/c/ent/e/env/calendar", null],
    ["/c/ent/chat", null],
    ["/c/ent/my-tasks/list", null],
    ["/c/ent/t/55/k", null],
    ["/c/ent/notes/extra", null],
    ["/login", null],
    ["/", null],
  ])("%s", (path, expected) => expect(rememberedMainRoute(path)).toEqual(expected));
});

describe("navigation memory record", () => {
  const now = new Date("2025-03-01T12:00:00Z");

  it("drops unknown views on read and survives garbage", () => {
    const record = readNavigationMemory({ lastMainRoute: 3, lastEnvironmentViewByEnvUuid: { a: "k", b: "calendar", c: "list" } });
    expect(record?.lastMainRoute).toBeNull();
    expect(record?.lastEnvironmentViewByEnvUuid).toEqual({ a: "k", c: "list" });
    expect(readNavigationMemory("nope")).toBeNull();
  });

  it("writes the route and the environment's view", () => {
    const next = rememberRoute(null, { route: `${E}/e/env/list`, environment: { uuid: "env", view: "list" } }, now);
    expect(next).toMatchObject({
      version: 1,
      updatedAt: now.toISOString(),
      lastMainRoute: `${E}/e/env/list`,
      lastEnvironmentViewByEnvUuid: { env: "list" },
    });
  });

  it("writes nothing when route and view are unchanged", () => {
    const first = rememberRoute(null, { route: `${E}/e/env/k`, environment: { uuid: "env", view: "k" } }, now);
    expect(rememberRoute(first, { route: `${E}/e/env/k`, environment: { uuid: "env", view: "k" } }, now)).toBeNull();
  });

  it("keeps other environments' views", () => {
    const first = rememberRoute(null, { route: `${E}/e/a/list`, environment: { uuid: "a", view: "list" } }, now);
    const second = rememberRoute(first, { route: `${E}/notes` }, now);
    expect(second?.lastEnvironmentViewByEnvUuid).toEqual({ a: "list" });
    expect(second?.lastMainRoute).toBe(`${E}/notes`);
  });
});

describe("opening an environment", () => {
  const memory = (views: Record<string, string>, lastMainRoute: string | null) => readNavigationMemory({ lastMainRoute, lastEnvironmentViewByEnvUuid: views });

  it.each<[string, NavigationMemory | null, string]>([
    ["its own remembered view", memory({ env: "list" }, `${E}/e/other/k`), `${E}/e/env/list`],
    ["its own view over the last route's", memory({ env: "k" }, `${E}/e/other/list`), `${E}/e/env/k`],
    ["the last main route's view when that was an environment list", memory({ other: "k" }, `${E}/e/other/list`), `${E}/e/env/list`],
    ["the last route's view of a card on a board", memory({}, `${E}/e/other/t/5/card`), `${E}/e/env/k`],
    ["the board when the last route was no environment view", memory({}, `${E}/notes`), `${E}/e/env/k`],
    ["the board when a stored view is not one of the two", memory({ env: "calendar" }, null), `${E}/e/env/k`],
    ["the board without any memory", null, `${E}/e/env/k`],
  ])("takes %s", (_, stored, path) => expect(environmentOpenPath("ent", "env", stored)).toBe(path));

  it("keeps the path's segments as segments", () => {
    expect(environmentOpenPath("e/1", "a?b", null)).toBe("/c/e%2F1/e/a%3Fb/k");
  });
});

describe("remembered open folders", () => {
  it("stores each folder's state beside the rest of the memory", () => {
    const first = rememberRoute(null, { route: `${E}/notes` }, new Date(0));
    const opened = withFolderRemembered(first, 7, true, new Date(1000));
    const closed = withFolderRemembered(opened, 8, false, new Date(2000));
    expect(closed.lastMainRoute).toBe(`${E}/notes`);
    expect([rememberedFolderOpen(closed, 7), rememberedFolderOpen(closed, 8), rememberedFolderOpen(closed, 9)]).toEqual([true, false, null]);
    expect(rememberedFolderOpen(readNavigationMemory({ openFoldersById: { 7: "yes" } }), 7)).toBeNull();
  });
});
