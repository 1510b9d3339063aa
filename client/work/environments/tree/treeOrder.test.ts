import { describe, expect, it } from "vitest";
import type { SidebarFolderStyle, SidebarStyle } from "../environmentRecords";
import { environmentPosition, folderPosition, MISSING_POSITION, sortedBy, storedOpenState, withEnvironmentOrder, withFolderOpen, withFolderOrder } from "./treeOrder";

const style: SidebarStyle = {
  folder_1: { position: 2, is_open: true, sort: { ambiente_10: 1, ambiente_11: "0" as unknown as number } },
  folder_2: { is_open: false },
  folder_3: 4,
  ambiente_40: 3,
  ambiente_41: Number.NaN,
};

describe("positions in the sidebar style", () => {
  it.each<[string, () => number, number]>([
    ["a folder's position", () => folderPosition(style, 1), 2],
    ["a folder entry without a position", () => folderPosition(style, 2), MISSING_POSITION],
    ["a folder entry that is not an object", () => folderPosition(style, 3), MISSING_POSITION],
    ["a folder with no entry", () => folderPosition(style, 9), MISSING_POSITION],
    ["an environment in its folder's sort", () => environmentPosition(style, 1, 10), 1],
    ["a position that is text", () => environmentPosition(style, 1, 11), MISSING_POSITION],
    ["an environment of a folder without sort", () => environmentPosition(style, 2, 10), MISSING_POSITION],
    ["a root environment", () => environmentPosition(style, null, 40), 3],
    ["a root position that is not a number", () => environmentPosition(style, null, 41), MISSING_POSITION],
    ["a root environment read from a folder's sort", () => environmentPosition(style, 1, 40), MISSING_POSITION],
  ])("%s", (_, read, expected) => expect(read()).toBe(expected));

  it("sorts by position, missing ones last, ties in the order given", () => {
    const positions: Record<string, number> = { a: 3, b: MISSING_POSITION, c: 0, d: MISSING_POSITION, e: 3 };
    expect(sortedBy(["a", "b", "c", "d", "e"], (key) => positions[key]!)).toEqual(["c", "a", "e", "b", "d"]);
  });
});

describe("rewriting an order", () => {
  it("numbers a folder list from 0, keeping each entry's open state and sort", () => {
    const next = withFolderOrder(style, [2, 1, 5]);
    expect(next.folder_2).toEqual({ is_open: false, position: 0 });
    expect(next.folder_1).toEqual({ ...(style.folder_1 as SidebarFolderStyle), position: 1 });
    expect(next.folder_5).toEqual({ position: 2 });
    expect(next.ambiente_40).toBe(3);
  });

  it("numbers the root environments from 0 and leaves the folders alone", () => {
    const next = withEnvironmentOrder(style, null, [41, 40]);
    expect([next.ambiente_41, next.ambiente_40]).toEqual([0, 1]);
    expect(next.folder_1).toBe(style.folder_1);
  });

  it("replaces a folder's sort with the list, keeping its position and open state", () => {
    expect(withEnvironmentOrder(style, 1, [11, 12]).folder_1).toEqual({ position: 2, is_open: true, sort: { ambiente_11: 0, ambiente_12: 1 } });
    expect(withEnvironmentOrder(style, 7, [70]).folder_7).toEqual({ sort: { ambiente_70: 0 } });
  });

  it("never changes the style it was given", () => {
    const before = JSON.stringify(style);
    withFolderOrder(style, [1]);
    withEnvironmentOrder(style, 1, [10]);
    withFolderOpen(style, 1, false);
    expect(JSON.stringify(style)).toBe(before);
  });
});

describe("open state", () => {
  it("reads only a stored boolean and writes it beside position and sort", () => {
    expect([storedOpenState(style, 1), storedOpenState(style, 2), storedOpenState(style, 3), storedOpenState(style, 9)]).toEqual([true, false, null, null]);
    expect(withFolderOpen(style, 1, false).folder_1).toEqual({ ...(style.folder_1 as object), is_open: false });
    expect(withFolderOpen(style, 3, true).folder_3).toEqual({ is_open: true });
  });
});
