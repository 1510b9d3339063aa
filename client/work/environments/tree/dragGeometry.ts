import type { CollisionDetection, DragMoveEvent, KeyboardCoordinateGetter } from "@dnd-kit/core";
import { closestCenter, pointerWithin } from "@dnd-kit/core";
import { getEventCoordinates } from "@dnd-kit/utilities";

/** Where a drag is, in window coordinates, for the drop bands of the row under it. */

/** The row under the pointer; by keyboard (no pointer) the row nearest the dragged one. */
export const rowUnderPointer: CollisionDetection = (args) => {
  const under = pointerWithin(args);
  return under.length > 0 ? under : closestCenter(args);
};

/**
 * Arrow keys move a dragged row by a third of a row, so that each row it passes offers its
 * upper band, its middle and its lower band in turn (before, into, after a folder).
 */
export function keyboardThirds(rowHeight: number): KeyboardCoordinateGetter {
  return (event, { currentCoordinates }) => {
    const step = event.code === "ArrowDown" ? rowHeight / 3 : event.code === "ArrowUp" ? -rowHeight / 3 : 0;
    if (step === 0) return undefined;
    event.preventDefault();
    return { x: currentCoordinates.x, y: currentCoordinates.y + step };
  };
}

/** The pointer's height now; by keyboard, the middle of the dragged row. */
export function dragHeight(event: Pick<DragMoveEvent, "activatorEvent" | "delta" | "active">): number | null {
  const start = event.activatorEvent ? getEventCoordinates(event.activatorEvent) : null;
  if (start) return start.y + event.delta.y;
  const rect = event.active.rect.current.translated;
  return rect ? rect.top + rect.height / 2 : null;
}

/** How far down `element` the height `y` is: 0 at its top, 1 at its bottom. */
export function fractionDown(y: number, element: Element): number {
  const rect = element.getBoundingClientRect();
  return rect.height > 0 ? (y - rect.top) / rect.height : 0.5;
}
