import type { Environment, FolderNode, FolderTree } from "../environmentRecords";
import type { Placement } from "./dropPlacement";
import { childrenOf } from "./treeIndex";
import { withEnvironmentOrder, withFolderOpen, withFolderOrder } from "./treeOrder";

/** The cached folder tree after a change the sidebar shows before the service confirms it. */

type Entry = { folder: FolderNode };

/** Every folder passed through `change`, children first; children come back as `{ folder }` entries. */
function mapFolders(entries: readonly Entry[], change: (folder: FolderNode) => FolderNode): Entry[] {
  return entries.map(({ folder }) => ({ folder: change({ ...folder, children: mapFolders(childrenOf(folder).map((child) => ({ folder: child })), change) }) }));
}

function withoutFolder(entries: readonly Entry[], folderId: number, found: { folder?: FolderNode }): Entry[] {
  return entries.flatMap(({ folder }) => {
    if (folder.id === folderId) {
      found.folder ??= folder;
      return [];
    }
    return [{ folder: { ...folder, children: withoutFolder(childrenOf(folder).map((child) => ({ folder: child })), folderId, found) } }];
  });
}

function movedFolder(tree: FolderTree, folderId: number, parentId: number | null): FolderTree {
  const found: { folder?: FolderNode } = {};
  const entries = withoutFolder(tree.folders, folderId, found);
  if (!found.folder) return tree;
  const moved: Entry = { folder: { ...found.folder, parent_id: parentId } };
  if (parentId === null) return { ...tree, folders: [...entries, moved] };
  return {
    ...tree,
    folders: mapFolders(entries, (folder) => (folder.id === parentId ? { ...folder, children: [...(folder.children ?? []), moved] } : folder)),
  };
}

function movedEnvironment(tree: FolderTree, environmentId: number, folderId: number | null): FolderTree {
  const found: { environment?: Environment } = {};
  const without = (list: readonly Environment[] | undefined) =>
    (list ?? []).filter((environment) => {
      if (environment.id !== environmentId) return true;
      found.environment ??= environment;
      return false;
    });
  const folders = mapFolders(tree.folders, (folder) => ({ ...folder, environments: without(folder.environments) }));
  const environments = without(tree.environments);
  if (!found.environment) return tree;
  const moved: Environment = { ...found.environment, folder_id: folderId };
  const favorite_environments = tree.favorite_environments.map((environment) => (environment.id === environmentId ? { ...environment, folder_id: folderId } : environment));
  if (folderId === null) return { ...tree, folders, environments: [...environments, moved], favorite_environments };
  return {
    ...tree,
    environments,
    favorite_environments,
    folders: mapFolders(folders, (folder) => (folder.id === folderId ? { ...folder, environments: [...(folder.environments ?? []), moved] } : folder)),
  };
}

/** The tree with a dropped folder or environment in its new list and that list's order stored. */
export function withPlacement(tree: FolderTree, placement: Placement): FolderTree {
  if (placement.kind === "folder") {
    const moved = placement.parentChanged ? movedFolder(tree, placement.folderId, placement.parentId) : tree;
    return { ...moved, sidebar_style: withFolderOrder(moved.sidebar_style, placement.order) };
  }
  const moved = placement.folderChanged ? movedEnvironment(tree, placement.environmentId, placement.folderId) : tree;
  return { ...moved, sidebar_style: withEnvironmentOrder(moved.sidebar_style, placement.folderId, placement.order) };
}

export function withFolderChanges(tree: FolderTree, folderId: number, changes: Partial<Pick<FolderNode, "name" | "emoji">>): FolderTree {
  return { ...tree, folders: mapFolders(tree.folders, (folder) => (folder.id === folderId ? { ...folder, ...changes } : folder)) };
}

export function withFolderOpenState(tree: FolderTree, folderId: number, open: boolean): FolderTree {
  return { ...tree, sidebar_style: withFolderOpen(tree.sidebar_style, folderId, open) };
}
