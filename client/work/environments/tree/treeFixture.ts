import type { Environment, FolderNode, FolderTree, SidebarStyle } from "../environmentRecords";

/** A small tree for the tree's tests: folders B and A at the root, A1 inside A, and root environments. */

export const env = (id: number, extra: Partial<Environment> = {}): Environment => ({ id, uuid: `uuid-${id}`, name: `Ambiente ${id}`, ...extra });

const folder = (id: number, name: string, environments: Environment[], children: FolderNode[] = []): FolderNode => ({
  id,
  name,
  emoji: null,
  environments,
  children: children.map((child) => ({ folder: child })),
});

export const A = 1;
export const B = 2;
export const A1 = 3;

export const fixtureStyle: SidebarStyle = {
  folder_2: { position: 0, is_open: true },
  folder_1: { position: 1, is_open: false, sort: { ambiente_11: 0 } },
  ambiente_41: 0,
};

export function fixtureTree(style: SidebarStyle = fixtureStyle): FolderTree {
  return {
    folders: [{ folder: folder(A, "A", [env(10), env(11)], [folder(A1, "A1", [env(30)])]) }, { folder: folder(B, "B", [env(20)]) }],
    environments: [env(40), env(41)],
    favorite_environments: [env(20, { is_favorite: true })],
    sidebar_style: style,
  };
}
