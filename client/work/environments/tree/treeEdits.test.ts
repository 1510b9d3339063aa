import { describe, expect, it } from "vitest";
import type { FolderTree } from "../environmentRecords";
import { dropPlacement, type DragItem, type DropTarget, type Placement } from "./dropPlacement";
import { indexTree, treeRows } from "./treeIndex";
import { withFolderChanges, withFolderOpenState, withPlacement } from "./treeEdits";
import { A, A1, B, fixtureTree } from "./treeFixture";

const shown = (tree: FolderTree) =>
  treeRows(indexTree(tree, tree.sidebar_style), () => true).map((row) =>
    row.kind === "folder" ? `${"  ".repeat(row.depth)}${row.folder.name}` : `${"  ".repeat(row.depth)}${row.environment.id}`,
  );

function dropped(tree: FolderTree, dragged: DragItem, target: DropTarget, fraction: number): FolderTree {
  const placement = dropPlacement(indexTree(tree, tree.sidebar_style), dragged, target, fraction);
  if (placement === null || placement === "refused") throw new Error("expected a placement");
  return withPlacement(tree, placement as Placement);
}

describe("a drop shown before the service answers", () => {
  it.each<[string, DragItem, DropTarget, number, string[]]>([
    ["a folder nested into another", { kind: "folder", id: A }, { kind: "folder", id: B }, 0.5, ["B", "  A", "    A1", "      30", "    11", "    10", "  20", "41", "40"]],
    ["a subfolder brought to the root before a folder", { kind: "folder", id: A1 }, { kind: "folder", id: B }, 0.1, ["A1", "  30", "B", "  20", "A", "  11", "  10", "41", "40"]],
    ["root folders swapped", { kind: "folder", id: A }, { kind: "folder", id: B }, 0.1, ["A", "  A1", "    30", "  11", "  10", "B", "  20", "41", "40"]],
    ["an environment reordered in its folder", { kind: "environment", id: 10 }, { kind: "environment", id: 11 }, 0.1, ["B", "  20", "A", "  A1", "    30", "  10", "  11", "41", "40"]],
    ["an environment moved into another folder at a place", { kind: "environment", id: 41 }, { kind: "environment", id: 20 }, 0.1, ["B", "  41", "  20", "A", "  A1", "    30", "  11", "  10", "40"]],
    ["an environment moved out to the root's end", { kind: "environment", id: 30 }, { kind: "end", folderId: null }, 0.5, ["B", "  20", "A", "  A1", "  11", "  10", "41", "40", "30"]],
  ])("%s", (_, dragged, target, fraction, expected) => expect(shown(dropped(fixtureTree(), dragged, target, fraction))).toEqual(expected));

  it("gives a moved folder its new parent and keeps its open state and sort", () => {
    const tree = dropped(fixtureTree(), { kind: "folder", id: A }, { kind: "folder", id: B }, 0.5);
    const b = tree.folders.find((entry) => entry.folder.id === B)!.folder;
    expect(b.children?.map((child) => ("folder" in child ? child.folder : child).parent_id)).toEqual([B]);
    expect(tree.sidebar_style.folder_1).toEqual({ position: 0, is_open: false, sort: { ambiente_11: 0 } });
  });

  it("gives a moved environment its new folder, also among the favourites", () => {
    const tree = dropped(fixtureTree(), { kind: "environment", id: 20 }, { kind: "end", folderId: null }, 0.5);
    expect(tree.environments.find((environment) => environment.id === 20)?.folder_id).toBeNull();
    expect(tree.favorite_environments[0]?.folder_id).toBeNull();
    expect(tree.sidebar_style).toMatchObject({ ambiente_41: 0, ambiente_40: 1, ambiente_20: 2 });
  });

  it("leaves the cached tree it started from as it was, so a refusal can put it back", () => {
    const tree = fixtureTree();
    const before = JSON.stringify(tree);
    dropped(tree, { kind: "folder", id: A }, { kind: "folder", id: B }, 0.5);
    dropped(tree, { kind: "environment", id: 41 }, { kind: "environment", id: 20 }, 0.1);
    withFolderChanges(tree, A1, { name: "Novo" });
    withFolderOpenState(tree, A, true);
    expect(JSON.stringify(tree)).toBe(before);
  });
});

describe("folder changes", () => {
  it("renames a subfolder and stores a folder's open state", () => {
    const renamed = withFolderChanges(fixtureTree(), A1, { name: "Contratos", emoji: "📁" });
    expect(shown(renamed)).toContain("  Contratos");
    expect(withFolderOpenState(fixtureTree(), A, true).sidebar_style.folder_1).toEqual({ position: 1, is_open: true, sort: { ambiente_11: 0 } });
  });
});
