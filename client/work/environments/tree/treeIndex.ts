import type { Environment, FolderNode, FolderTree, SidebarStyle } from "../environmentRecords";
import { environmentPosition, folderPosition, sortedBy } from "./treeOrder";

/** The folder tree as lists in their sidebar order, with each folder's and environment's place. */
export interface TreeIndex {
  folders: ReadonlyMap<number, FolderNode>;
  /** A folder's parent folder; null at the root. */
  parentOf: ReadonlyMap<number, number | null>;
  /** The ordered folders inside a folder (null: the root). */
  childFolders: ReadonlyMap<number | null, readonly number[]>;
  /** The ordered environments inside a folder (null: the root). */
  environments: ReadonlyMap<number | null, readonly Environment[]>;
  folderOfEnvironment: ReadonlyMap<number, number | null>;
}

export function childrenOf(folder: FolderNode): FolderNode[] {
  return (folder.children ?? []).map((child) => ("folder" in child ? child.folder : child));
}

export function indexTree(tree: FolderTree, style: SidebarStyle): TreeIndex {
  const folders = new Map<number, FolderNode>();
  const parentOf = new Map<number, number | null>();
  const childFolders = new Map<number | null, number[]>();
  const environments = new Map<number | null, Environment[]>();
  const folderOfEnvironment = new Map<number, number | null>();

  // A folder or environment listed twice (or a folder inside itself) is shown once, where first met.
  const takeEnvironments = (list: readonly Environment[] | undefined, folderId: number | null) => {
    const fresh = (list ?? []).filter((environment) => {
      if (folderOfEnvironment.has(environment.id)) return false;
      folderOfEnvironment.set(environment.id, folderId);
      return true;
    });
    environments.set(folderId, sortedBy(fresh, (environment) => environmentPosition(style, folderId, environment.id)));
  };
  const takeFolders = (list: readonly FolderNode[], parentId: number | null) => {
    const fresh = list.filter((folder) => typeof folder?.id === "number" && !folders.has(folder.id));
    for (const folder of fresh) {
      folders.set(folder.id, folder);
      parentOf.set(folder.id, parentId);
    }
    childFolders.set(parentId, sortedBy(fresh, (folder) => folderPosition(style, folder.id)).map((folder) => folder.id));
    for (const folder of fresh) {
      takeFolders(childrenOf(folder), folder.id);
      takeEnvironments(folder.environments, folder.id);
    }
  };

  takeFolders(tree.folders.map((entry) => entry.folder), null);
  takeEnvironments(tree.environments, null);
  return { folders, parentOf, childFolders, environments, folderOfEnvironment };
}

/** Whether `folderId` is `ancestorId` or lies anywhere below it. */
export function isWithin(index: TreeIndex, folderId: number | null, ancestorId: number): boolean {
  const seen = new Set<number>();
  for (let current = folderId; current !== null && !seen.has(current); current = index.parentOf.get(current) ?? null) {
    if (current === ancestorId) return true;
    seen.add(current);
  }
  return false;
}

export const environmentIdsIn = (index: TreeIndex, folderId: number | null) => (index.environments.get(folderId) ?? []).map((environment) => environment.id);
export const folderIdsIn = (index: TreeIndex, parentId: number | null) => [...(index.childFolders.get(parentId) ?? [])];

export type TreeRow =
  | { kind: "folder"; key: string; folder: FolderNode; depth: number; parentId: number | null; open: boolean; isEmpty: boolean }
  | { kind: "environment"; key: string; environment: Environment; depth: number; folderId: number | null };

/**
 * The rows as shown, top to bottom: each folder followed, when open, by its subfolders and then
 * its environments; the root's environments after its folders. `from` shows one folder's content.
 */
export function treeRows(index: TreeIndex, isOpen: (folderId: number) => boolean, from: number | null = null): TreeRow[] {
  const rows: TreeRow[] = [];
  const visit = (parentId: number | null, depth: number) => {
    for (const folderId of index.childFolders.get(parentId) ?? []) {
      const folder = index.folders.get(folderId)!;
      const open = isOpen(folderId);
      const isEmpty = (index.childFolders.get(folderId)?.length ?? 0) === 0 && (index.environments.get(folderId)?.length ?? 0) === 0;
      rows.push({ kind: "folder", key: `folder:${folderId}`, folder, depth, parentId, open, isEmpty });
      if (open) visit(folderId, depth + 1);
    }
    for (const environment of index.environments.get(parentId) ?? []) {
      rows.push({ kind: "environment", key: `environment:${environment.id}`, environment, depth, folderId: parentId });
    }
  };
  visit(from, 0);
  return rows;
}
