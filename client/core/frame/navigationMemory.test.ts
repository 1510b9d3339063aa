import { describe, expect, it } from "vitest";
import { readNavigationMemory, rememberedMainRoute, rememberRoute } from "./navigationMemory";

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
