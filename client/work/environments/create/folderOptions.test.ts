import { describe, expect, it } from "vitest";
import type { FolderTree } from "../environmentRecords";
import { folderOptions, matchingFolders } from "./folderOptions";

const tree: FolderTree = {
  folders: [
    { folder: { id: 1, name: "Clientes", children: [{ folder: { id: 2, name: "Ação", children: [{ folder: { id: 3, name: "Fundo" } }] } }] } },
    { folder: { id: 4, name: "Interno" } },
  ],
  environments: [],
  favorite_environments: [],
  sidebar_style: {},
};

describe("the folder choice", () => {
  it("lists parents before children with their depth and path", () => {
    expect(folderOptions(tree)).toEqual([
      { id: 1, depth: 0, path: "Clientes" },
      { id: 2, depth: 1, path: "Clientes / Ação" },
      { id: 3, depth: 2, path: "Clientes / Ação / Fundo" },
      { id: 4, depth: 0, path: "Interno" },
    ]);
  });

  it.each([
    ["acao", [2, 3]],
    ["CLIENTES", [1, 2, 3]],
    ["  ", [1, 2, 3, 4]],
    ["nada", []],
  ])("searching %j finds %j", (search, ids) => expect(matchingFolders(folderOptions(tree), search).map((o) => o.id)).toEqual(ids));
});
