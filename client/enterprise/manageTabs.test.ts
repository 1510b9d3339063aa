import { describe, expect, it } from "vitest";
import { manageTab, mergeOverviewPages, nextOverviewPage, tabCounts } from "./manageTabs";

describe("the enterprises page tabs", () => {
  it.each([
    ["ativos", "ativos"],
    ["excluidos", "excluidos"],
    ["foo", "todos"],
    [null, "todos"],
  ])("tab=%s shows %s", (raw, tab) => expect(manageTab(raw)).toBe(tab));

  it("counts lists by length and pages by their total", () => {
    expect(
      tabCounts({
        enterprises: { data: [{ id: 1, uuid: "a" }], total: 30, current_page: 1, last_page: 2 },
        enterprises_pending: [{ id: 2, uuid: "b" }],
        pending_invites: [{ uuid: "c" }],
        connection_invites: { data: [{ uuid: "d" }, { uuid: "e" }] },
        enterprises_to_restore: [],
      }),
    ).toEqual({ ativos: 31, convites: 3, excluidos: 0 });
  });
});

describe("paging through the overview", () => {
  it("asks for the page after the first collection that has more", () => {
    expect(nextOverviewPage({ enterprises: { data: [], current_page: 2, last_page: 2 }, pending_invites: { data: [], current_page: 1, last_page: 3 } })).toBe(2);
    expect(nextOverviewPage({ enterprises: { data: [], current_page: 1, last_page: 4 } })).toBe(2);
    expect(nextOverviewPage({ enterprises: [], pending_invites: [] })).toBeUndefined();
  });

  it("merges the pages, showing an entry repeated on several pages once", () => {
    const merged = mergeOverviewPages([
      { enterprises: { data: [{ id: 1, uuid: "a" }] }, pending_invites: [{ uuid: "i" }] },
      { enterprises: { data: [{ id: 2, uuid: "b" }] }, pending_invites: [{ uuid: "i" }] },
    ]);
    expect(merged.enterprises.map((e) => e.uuid)).toEqual(["a", "b"]);
    expect(merged.pendingInvites).toHaveLength(1);
  });
});
