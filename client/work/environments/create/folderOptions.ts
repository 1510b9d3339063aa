import type { FolderNode, FolderTree } from "../environmentRecords";

export interface FolderOption {
  id: number;
  depth: number;
  /** The names of the folders down to this one, joined with " / ". */
  path: string;
}

function childrenOf(folder: FolderNode): FolderNode[] {
  return (folder.children ?? []).map((child) => ("folder" in child ? child.folder : child));
}

/** Every folder of the tree, parents before their children, for a searchable choice. */
export function folderOptions(tree: FolderTree | undefined): FolderOption[] {
  const out: FolderOption[] = [];
  const visit = (folder: FolderNode, depth: number, names: string[]) => {
    const path = [...names, folder.name];
    out.push({ id: folder.id, depth, path: path.join(" / ") });
    for (const child of childrenOf(folder)) visit(child, depth + 1, path);
  };
  for (const entry of tree?.folders ?? []) visit(entry.folder, 0, []);
  return out;
}

/** Options whose path holds the search text, case and accents aside. */
export function matchingFolders(options: readonly FolderOption[], search: string): FolderOption[] {
  const plain = (text: string) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
  const wanted = plain(search.trim());
  return wanted ? options.filter((option) => plain(option.path).includes(wanted)) : [...options];
}
