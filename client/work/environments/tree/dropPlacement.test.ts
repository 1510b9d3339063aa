import { describe, expect, it } from "vitest";
import { dropPlacement, folderZone, type DragItem, type DropResult, type DropTarget } from "./dropPlacement";
import { indexTree } from "./treeIndex";
import { A, A1, B, fixtureTree } from "./treeFixture";

// Root folders [B, A]; A holds A1 and the environments [11, 10]; B holds [20]; A1 holds [30]; the root [41, 40].
const index = (() => {
  const tree = fixtureTree();
  return indexTree(tree, tree.sidebar_style);
})();

const folder = (id: number): DragItem & DropTarget => ({ kind: "folder", id });
const environment = (id: number): DragItem & DropTarget => ({ kind: "environment", id });
const root: DropTarget = { kind: "end", folderId: null };

describe("the band of a folder a folder is dropped on", () => {
  it.each([
    [0, "before"],
    [0.24, "before"],
    [0.25, "inside"],
    [0.5, "inside"],
    [0.75, "inside"],
    [0.76, "after"],
    [1, "after"],
  ])("at %f of its height: %s", (fraction, zone) => expect(folderZone(fraction)).toBe(zone));
});

describe("dropping a folder", () => {
  it.each<[string, DragItem, DropTarget, number, DropResult]>([
    ["in the upper quarter of another: before it", folder(A), folder(B), 0.1, { kind: "folder", folderId: A, parentId: null, order: [A, B], parentChanged: false }],
    ["in the lower quarter of the one before it: where it already is", folder(A), folder(B), 0.9, null],
    ["in the middle half of another: into it, saving the parent", folder(A), folder(B), 0.5, { kind: "folder", folderId: A, parentId: B, order: [A], parentChanged: true }],
    ["a subfolder before a root folder: out to the root", folder(A1), folder(B), 0.1, { kind: "folder", folderId: A1, parentId: null, order: [A1, B, A], parentChanged: true }],
    ["into its own subfolder: refused", folder(A), folder(A1), 0.5, "refused"],
    ["beside its own subfolder (so into itself): refused", folder(A), folder(A1), 0.1, "refused"],
    ["on itself: nothing", folder(A), folder(A), 0.5, null],
    ["into the folder it is already in, as its only subfolder: nothing", folder(A1), folder(A), 0.5, null],
    ["on the root: the end of the root folders", folder(B), root, 0.5, { kind: "folder", folderId: B, parentId: null, order: [A, B], parentChanged: false }],
    ["a subfolder on the root: out to the end", folder(A1), root, 0.5, { kind: "folder", folderId: A1, parentId: null, order: [B, A, A1], parentChanged: true }],
    ["at the end of its own subfolder's list: refused", folder(A), { kind: "end", folderId: A1 }, 0.5, "refused"],
    ["at the end of another folder's list: into it", folder(A1), { kind: "end", folderId: B }, 0.5, { kind: "folder", folderId: A1, parentId: B, order: [A1], parentChanged: true }],
    ["on an environment: nothing", folder(A), environment(41), 0.5, null],
  ])("%s", (_, dragged, target, fraction, expected) => expect(dropPlacement(index, dragged, target, fraction)).toEqual(expected));
});

describe("dropping an environment", () => {
  const move = (environmentId: number, folderId: number | null, order: number[], folderChanged = true): DropResult => ({
    kind: "environment",
    environmentId,
    folderId,
    order,
    index: order.indexOf(environmentId),
    folderChanged,
  });
  it.each<[string, DragItem, DropTarget, number, DropResult]>([
    ["on the upper half of one in its folder: before it", environment(10), environment(11), 0.2, move(10, A, [10, 11], false)],
    ["on the lower half of one in its folder: after it", environment(11), environment(10), 0.7, move(11, A, [10, 11], false)],
    ["before the one after it: where it already is", environment(11), environment(10), 0.3, null],
    ["on one in another folder: there, at that place", environment(41), environment(20), 0.6, move(41, B, [20, 41])],
    ["on one at the root: out to the root", environment(20), environment(40), 0.1, move(20, null, [41, 20, 40])],
    ["on another folder: its end", environment(20), folder(A), 0.5, move(20, A, [11, 10, 20])],
    ["on its own folder when already last: nothing", environment(10), folder(A), 0.1, null],
    ["on its own folder: its end", environment(11), folder(A), 0.9, move(11, A, [10, 11], false)],
    ["on the root: the end of the root", environment(30), root, 0.5, move(30, null, [41, 40, 30])],
    ["on itself: nothing", environment(10), environment(10), 0.2, null],
  ])("%s", (_, dragged, target, fraction, expected) => expect(dropPlacement(index, dragged, target, fraction)).toEqual(expected));
});
