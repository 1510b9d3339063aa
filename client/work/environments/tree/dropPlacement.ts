import { environmentIdsIn, folderIdsIn, isWithin, type TreeIndex } from "./treeIndex";

/** Where a dragged folder or environment lands, from the row it was dropped on. */

export type DragItem = { kind: "folder"; id: number } | { kind: "environment"; id: number };
/** `end`: the end of a list (the root for null), below its last row. */
export type DropTarget = { kind: "folder"; id: number } | { kind: "environment"; id: number } | { kind: "end"; folderId: number | null };
export type Zone = "before" | "inside" | "after";

/** A folder dropped on a folder nests within the middle half of its height, else goes before or after it. */
export function folderZone(fraction: number): Zone {
  if (fraction < 0.25) return "before";
  if (fraction > 0.75) return "after";
  return "inside";
}

/** Upper half: before the row; lower half: after it. */
export const halfZone = (fraction: number): Zone => (fraction < 0.5 ? "before" : "after");

export type Placement =
  | { kind: "folder"; folderId: number; parentId: number | null; order: number[]; parentChanged: boolean }
  | { kind: "environment"; environmentId: number; folderId: number | null; order: number[]; index: number; folderChanged: boolean };

/** A placement, "refused" (a folder into itself or below itself), or null when nothing changes. */
export type DropResult = Placement | "refused" | null;

function insertedAt(list: readonly number[], id: number, anchor: number | null, zone: Zone): number[] {
  const without = list.filter((entry) => entry !== id);
  const at = anchor === null ? -1 : without.indexOf(anchor);
  if (at < 0) return [...without, id];
  without.splice(zone === "after" ? at + 1 : at, 0, id);
  return without;
}

const sameOrder = (a: readonly number[], b: readonly number[]) => a.length === b.length && a.every((entry, i) => entry === b[i]);

function placeFolder(index: TreeIndex, folderId: number, target: DropTarget, fraction: number): DropResult {
  if (target.kind === "environment") return null;
  let parentId: number | null;
  let anchor: number | null = null;
  let zone: Zone = "inside";
  if (target.kind === "end") parentId = target.folderId;
  else {
    if (target.id === folderId) return null;
    zone = folderZone(fraction);
    parentId = zone === "inside" ? target.id : (index.parentOf.get(target.id) ?? null);
    if (zone !== "inside") anchor = target.id;
  }
  if (parentId !== null && isWithin(index, parentId, folderId)) return "refused";
  const current = folderIdsIn(index, parentId);
  const order = insertedAt(current, folderId, anchor, zone);
  const parentChanged = (index.parentOf.get(folderId) ?? null) !== parentId;
  if (!parentChanged && sameOrder(current, order)) return null;
  return { kind: "folder", folderId, parentId, order, parentChanged };
}

function placeEnvironment(index: TreeIndex, environmentId: number, target: DropTarget, fraction: number): DropResult {
  let folderId: number | null;
  let anchor: number | null = null;
  let zone: Zone = "after";
  if (target.kind === "end") folderId = target.folderId;
  else if (target.kind === "folder") folderId = target.id;
  else {
    if (target.id === environmentId) return null;
    folderId = index.folderOfEnvironment.get(target.id) ?? null;
    anchor = target.id;
    zone = halfZone(fraction);
  }
  const current = environmentIdsIn(index, folderId);
  const order = insertedAt(current, environmentId, anchor, zone);
  const folderChanged = (index.folderOfEnvironment.get(environmentId) ?? null) !== folderId;
  if (!folderChanged && sameOrder(current, order)) return null;
  return { kind: "environment", environmentId, folderId, order, index: order.indexOf(environmentId), folderChanged };
}

/** `fraction`: how far down the target row the pointer was, 0 at its top and 1 at its bottom. */
export function dropPlacement(index: TreeIndex, dragged: DragItem, target: DropTarget, fraction: number): DropResult {
  return dragged.kind === "folder" ? placeFolder(index, dragged.id, target, fraction) : placeEnvironment(index, dragged.id, target, fraction);
}

/** The zone a row shows while something is dragged over it (the drop indicator). */
export function zoneOver(dragged: DragItem, target: DropTarget, fraction: number): Zone {
  if (target.kind === "end") return "inside";
  if (target.kind === "folder") return dragged.kind === "folder" ? folderZone(fraction) : "inside";
  return halfZone(fraction);
}
