import { describe, expect, it } from "vitest";
import { indexTree, isWithin, treeRows } from "./treeIndex";
import { A, A1, B, env, fixtureTree } from "./treeFixture";

const rowNames = (rows: ReturnType<typeof treeRows>) =>
  rows.map((row) => (row.kind === "folder" ? `${"  ".repeat(row.depth)}${row.folder.name}${row.open ? "-" : "+"}` : `${"  ".repeat(row.depth)}${row.environment.id}`));

describe("the tree's order", () => {
  it("puts root folders by position, then root environments by position, missing ones last", () => {
    const index = indexTree(fixtureTree(), fixtureTree().sidebar_style);
    expect(index.childFolders.get(null)).toEqual([B, A]);
    expect(index.environments.get(null)?.map((e) => e.id)).toEqual([41, 40]);
    expect(index.environments.get(A)?.map((e) => e.id)).toEqual([11, 10]);
    expect([index.parentOf.get(A1), index.folderOfEnvironment.get(30), index.folderOfEnvironment.get(40)]).toEqual([A, A1, null]);
  });

  it.each<[string, (id: number) => boolean, number | null, string[]]>([
    ["closed folders hide their content", () => false, null, ["B+", "A+", "41", "40"]],
    ["open folders show subfolders before environments", () => true, null, ["B-", "  20", "A-", "  A1-", "    30", "  11", "  10", "41", "40"]],
    ["a closed subfolder hides only its own content", (id) => id !== A1, null, ["B-", "  20", "A-", "  A1+", "  11", "  10", "41", "40"]],
    ["one folder's content starts at depth 0", () => true, A, ["A1-", "  30", "11", "10"]],
  ])("%s", (_, isOpen, from, expected) => {
    const tree = fixtureTree();
    expect(rowNames(treeRows(indexTree(tree, tree.sidebar_style), isOpen, from))).toEqual(expected);
  });

  it("shows a folder or environment listed twice once, where first met, and survives a folder inside itself", () => {
    const tree = fixtureTree();
    const b = tree.folders[1]!.folder;
    b.children = [{ folder: b }];
    tree.environments.push(env(20));
    const rows = treeRows(indexTree(tree, tree.sidebar_style), () => true);
    expect(rows.filter((row) => row.key === "environment:20")).toHaveLength(1);
    expect(rows.filter((row) => row.key === `folder:${B}`)).toHaveLength(1);
  });

  it("knows what lies below a folder", () => {
    const tree = fixtureTree();
    const index = indexTree(tree, tree.sidebar_style);
    expect([isWithin(index, A1, A), isWithin(index, A, A), isWithin(index, A, A1), isWithin(index, B, A), isWithin(index, null, A)]).toEqual([true, true, false, false, false]);
  });
});
