import type { Environment, FolderNode, FolderTree } from "./environmentRecords";

/** Changes to one environment applied to the cached sidebar tree and lists, as pure functions. */

type FolderEntry = { folder: FolderNode };

function mapFolders(entries: readonly FolderEntry[], change: (folder: FolderNode) => FolderNode): FolderEntry[] {
  return entries.map(({ folder }) => {
    const children = (folder.children ?? []).map((child) => ("folder" in child ? child : { folder: child }));
    return { folder: change({ ...folder, children: mapFolders(children, change) }) };
  });
}

function patchList(list: readonly Environment[] | undefined, id: number, patch: Partial<Environment>): Environment[] {
  return (list ?? []).map((environment) => (environment.id === id ? { ...environment, ...patch } : environment));
}

/** The environment with `patch` applied wherever the tree shows it (root, folders, favourites). */
export function patchEnvironmentInTree(tree: FolderTree, id: number, patch: Partial<Environment>): FolderTree {
  return {
    ...tree,
    environments: patchList(tree.environments, id, patch),
    favorite_environments: patchList(tree.favorite_environments, id, patch),
    folders: mapFolders(tree.folders, (folder) => ({ ...folder, environments: patchList(folder.environments, id, patch) })),
  };
}

export function patchEnvironmentInList(list: readonly Environment[], id: number, patch: Partial<Environment>): Environment[] {
  return patchList(list, id, patch);
}

/** The tree without the environment anywhere (it was deleted). */
export function removeEnvironmentFromTree(tree: FolderTree, id: number): FolderTree {
  const without = (list: readonly Environment[] | undefined) => (list ?? []).filter((environment) => environment.id !== id);
  return {
    ...tree,
    environments: without(tree.environments),
    favorite_environments: without(tree.favorite_environments),
    folders: mapFolders(tree.folders, (folder) => ({ ...folder, environments: without(folder.environments) })),
  };
}

/** The environment moved to the end of another folder (or the root), its record patched. */
export function relocateEnvironmentInTree(tree: FolderTree, environment: Environment, folderId: number | null): FolderTree {
  const removed = removeEnvironmentFromTree(tree, environment.id);
  const moved = { ...environment, folder_id: folderId };
  const favourites = tree.favorite_environments.some((entry) => entry.id === environment.id)
    ? patchList(tree.favorite_environments, environment.id, moved)
    : removed.favorite_environments;
  if (folderId === null) return { ...removed, environments: [...removed.environments, moved], favorite_environments: favourites };
  return {
    ...removed,
    favorite_environments: favourites,
    folders: mapFolders(removed.folders, (folder) => (folder.id === folderId ? { ...folder, environments: [...(folder.environments ?? []), moved] } : folder)),
  };
}

/** The favourites list with the environment in or out, as the star now says. */
export function withFavorite(tree: FolderTree, environment: Environment, isFavorite: boolean): FolderTree {
  const others = tree.favorite_environments.filter((entry) => entry.id !== environment.id);
  const patched = patchEnvironmentInTree({ ...tree, favorite_environments: others }, environment.id, { is_favorite: isFavorite });
  return { ...patched, favorite_environments: isFavorite ? [...others, { ...environment, is_favorite: true }] : others };
}
