import type { SidebarFolderStyle, SidebarStyle } from "../environmentRecords";

/**
 * The sidebar's order and open state as the service stores them in `sidebar_style`:
 * `folder_<id>` → { position, is_open, sort: { ambiente_<id>: index } } and `ambiente_<id>` → the
 * place of an environment at the root. Anything without a number sorts last.
 */
export const MISSING_POSITION = 99999;

export const folderKey = (folderId: number) => `folder_${folderId}`;
export const environmentKey = (environmentId: number) => `ambiente_${environmentId}`;

const isPosition = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

function folderStyle(style: SidebarStyle, folderId: number): SidebarFolderStyle | null {
  const entry = style[folderKey(folderId)];
  return typeof entry === "object" && entry !== null && !Array.isArray(entry) ? entry : null;
}

export function folderPosition(style: SidebarStyle, folderId: number): number {
  const position = folderStyle(style, folderId)?.position;
  return isPosition(position) ? position : MISSING_POSITION;
}

/** An environment's place in its list: the folder's `sort` map, or the root entry. */
export function environmentPosition(style: SidebarStyle, folderId: number | null, environmentId: number): number {
  const position = folderId === null ? style[environmentKey(environmentId)] : folderStyle(style, folderId)?.sort?.[environmentKey(environmentId)];
  return isPosition(position) ? position : MISSING_POSITION;
}

/** Sorted by position; equal positions keep the service's order. */
export function sortedBy<T>(items: readonly T[], position: (item: T) => number): T[] {
  return items
    .map((item, index) => ({ item, index, position: position(item) }))
    .sort((a, b) => a.position - b.position || a.index - b.index)
    .map((entry) => entry.item);
}

/** Folders of one list at positions 0, 1, … in this order; each keeps its open state and sort. */
export function withFolderOrder(style: SidebarStyle, folderIds: readonly number[]): SidebarStyle {
  const next = { ...style };
  folderIds.forEach((folderId, position) => {
    next[folderKey(folderId)] = { ...folderStyle(style, folderId), position };
  });
  return next;
}

/** The environments of one folder (or the root, for null) at positions 0, 1, … in this order. */
export function withEnvironmentOrder(style: SidebarStyle, folderId: number | null, environmentIds: readonly number[]): SidebarStyle {
  if (folderId === null) {
    const next = { ...style };
    environmentIds.forEach((environmentId, position) => {
      next[environmentKey(environmentId)] = position;
    });
    return next;
  }
  const sort = Object.fromEntries(environmentIds.map((environmentId, position) => [environmentKey(environmentId), position]));
  return { ...style, [folderKey(folderId)]: { ...folderStyle(style, folderId), sort } };
}

/** The stored open state of a folder, or null when the style does not say. */
export function storedOpenState(style: SidebarStyle, folderId: number): boolean | null {
  const open = folderStyle(style, folderId)?.is_open;
  return typeof open === "boolean" ? open : null;
}

export function withFolderOpen(style: SidebarStyle, folderId: number, open: boolean): SidebarStyle {
  return { ...style, [folderKey(folderId)]: { ...folderStyle(style, folderId), is_open: open } };
}
