import { describe, expect, it } from "vitest";
import type { Environment, FolderTree } from "./environmentRecords";
import { patchEnvironmentInTree, relocateEnvironmentInTree, removeEnvironmentFromTree, withFavorite } from "./cacheEdits";

const env = (id: number, extra: Partial<Environment> = {}): Environment => ({ id, uuid: `u${id}`, name: `E${id}`, ...extra });
const tree = (): FolderTree => ({
  folders: [{ folder: { id: 10, name: "A", environments: [env(1)], children: [{ folder: { id: 11, name: "B", environments: [env(2)] } }] } }],
  environments: [env(3)],
  favorite_environments: [env(2)],
  sidebar_style: {},
});

const names = (t: FolderTree) => ({
  root: t.environments.map((e) => e.name),
  a: t.folders[0]!.folder.environments!.map((e) => e.name),
  b: (t.folders[0]!.folder.children![0] as { folder: { environments: Environment[] } }).folder.environments.map((e) => e.name),
  favourites: t.favorite_environments.map((e) => e.name),
});

describe("environment changes in the cached tree", () => {
  it("patch it wherever it shows, nested folders and favourites included", () => {
    expect(names(patchEnvironmentInTree(tree(), 2, { name: "Novo" }))).toEqual({ root: ["E3"], a: ["E1"], b: ["Novo"], favourites: ["Novo"] });
  });

  it("remove it from everywhere", () => {
    expect(names(removeEnvironmentFromTree(tree(), 2))).toEqual({ root: ["E3"], a: ["E1"], b: [], favourites: [] });
  });

  it.each<[number | null, ReturnType<typeof names>]>([
    [null, { root: ["E3", "E1"], a: [], b: ["E2"], favourites: ["E2"] }],
    [11, { root: ["E3"], a: [], b: ["E2", "E1"], favourites: ["E2"] }],
  ])("move it to the end of folder %s", (folderId, expected) => {
    expect(names(relocateEnvironmentInTree(tree(), env(1), folderId))).toEqual(expected);
  });

  it("star and unstar it in the favourites", () => {
    const starred = withFavorite(tree(), env(3), true);
    expect(names(starred).favourites).toEqual(["E2", "E3"]);
    expect(starred.environments[0]!.is_favorite).toBe(true);
    expect(names(withFavorite(starred, env(2), false)).favourites).toEqual(["E3"]);
  });
});
