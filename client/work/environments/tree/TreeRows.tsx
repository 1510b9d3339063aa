import { useDraggable, useDroppable } from "@dnd-kit/core";
import { ChevronDown, ChevronRight, Folder, GripVertical } from "lucide-react";
import { useCallback, type MouseEvent, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import type { Environment, FolderNode } from "../environmentRecords";
import { EnvironmentIcon } from "../header/EnvironmentIcon";
import type { DragItem, DropTarget, Zone } from "./dropPlacement";

/** What a row shows while something is dragged over it. */
export interface RowMark {
  zone: Zone;
  refused: boolean;
}

export interface DragData {
  item?: DragItem;
  target: DropTarget;
  label: string;
}

/** A row is both dragged (by its handle with the keyboard, anywhere with the pointer) and dropped on. */
function useTreeRow(key: string, data: DragData, disabled: boolean) {
  const draggable = useDraggable({ id: key, data, disabled });
  const droppable = useDroppable({ id: key, data });
  const { setNodeRef: setDragRef } = draggable;
  const { setNodeRef: setDropRef } = droppable;
  const ref = useCallback(
    (node: HTMLElement | null) => {
      setDragRef(node);
      setDropRef(node);
    },
    [setDragRef, setDropRef],
  );
  return { ref, draggable };
}

function MarkLine({ mark }: { mark: RowMark | null }) {
  if (!mark) return null;
  const colour = mark.refused ? "bg-red-500" : "bg-brand";
  if (mark.zone === "inside") {
    return <span aria-hidden className={`pointer-events-none absolute inset-0 rounded-md ring-2 ${mark.refused ? "ring-red-500" : "ring-brand"}`} />;
  }
  return <span aria-hidden data-testid="drop-line" className={`pointer-events-none absolute inset-x-1 h-0.5 rounded ${colour} ${mark.zone === "before" ? "top-0" : "bottom-0"}`} />;
}

interface RowFrameProps {
  rowKey: string;
  data: DragData;
  depth: number;
  height: number;
  mark: RowMark | null;
  draggable: boolean;
  children: ReactNode;
  menu?: ReactNode;
}

function RowFrame({ rowKey, data, depth, height, mark, draggable: canDrag, children, menu }: RowFrameProps) {
  const { t } = useTranslation();
  const { ref, draggable } = useTreeRow(rowKey, data, !canDrag);
  return (
    <div
      ref={ref}
      data-drop-key={rowKey}
      data-testid="tree-row"
      className={`group relative flex items-center gap-0.5 rounded-md pr-1 ${draggable.isDragging ? "opacity-40" : ""}`}
      style={{ height, paddingLeft: depth * 14 }}
      {...(canDrag ? draggable.listeners : {})}
    >
      {canDrag ? (
        <button
          type="button"
          ref={draggable.setActivatorNodeRef}
          {...draggable.attributes}
          aria-label={t("environment_tree.drag_handle", { name: data.label })}
          className="shrink-0 cursor-grab rounded p-0.5 text-zinc-400 opacity-0 group-hover:opacity-100 focus-visible:opacity-100 hover:bg-zinc-200 dark:hover:bg-zinc-700"
        >
          <GripVertical className="size-3.5" aria-hidden />
        </button>
      ) : (
        <span className="w-[18px] shrink-0" />
      )}
      {children}
      {menu && (
        <span className="shrink-0 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100" onPointerDown={(event) => event.stopPropagation()}>
          {menu}
        </span>
      )}
      <MarkLine mark={mark} />
    </div>
  );
}

const rowText = (selected: boolean) =>
  `flex h-full min-w-0 flex-1 items-center gap-2 rounded-md px-1.5 text-sm ${selected ? "bg-violet-100 font-medium text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-700 hover:bg-zinc-100 dark:text-zinc-300 dark:hover:bg-zinc-800"}`;

interface EnvironmentLinkProps {
  environment: Environment;
  href: string;
  isActive: boolean;
  onOpen: (environment: Environment, event: MouseEvent<HTMLAnchorElement>) => void;
}

/** An environment's icon and name, opening it; one still being created is shown but not opened. */
export function EnvironmentLink({ environment, href, isActive, onOpen }: EnvironmentLinkProps) {
  const { t } = useTranslation();
  const content = (
    <>
      <EnvironmentIcon environment={environment} />
      <span className="min-w-0 truncate" data-testid="environment-name">
        {environment.name}
      </span>
    </>
  );
  if (isPending(environment)) {
    return (
      <span className={`${rowText(false)} opacity-60`} aria-busy title={t("environment_tree.creating")}>
        {content}
      </span>
    );
  }
  return (
    <Link to={href} draggable={false} aria-current={isActive ? "page" : undefined} onClick={(event) => onOpen(environment, event)} className={rowText(isActive)}>
      {content}
    </Link>
  );
}

/** The entry the creation dialog shows before the service answers. */
export const isPending = (environment: Environment) => environment.id < 0 || environment.uuid === "temp-uuid";

interface EnvironmentRowProps extends EnvironmentLinkProps {
  rowKey: string;
  depth: number;
  height: number;
  mark: RowMark | null;
  menu?: ReactNode;
}

export function EnvironmentRow({ rowKey, environment, depth, height, mark, menu, ...link }: EnvironmentRowProps) {
  const data: DragData = { item: { kind: "environment", id: environment.id }, target: { kind: "environment", id: environment.id }, label: environment.name };
  return (
    <RowFrame rowKey={rowKey} data={data} depth={depth} height={height} mark={mark} draggable={!isPending(environment)} menu={isPending(environment) ? undefined : menu}>
      <EnvironmentLink environment={environment} {...link} />
    </RowFrame>
  );
}

interface FolderRowProps {
  rowKey: string;
  folder: FolderNode;
  depth: number;
  height: number;
  open: boolean;
  isEmpty: boolean;
  mark: RowMark | null;
  onToggle: (folder: FolderNode, open: boolean) => void;
  menu?: ReactNode;
}

export function FolderRow({ rowKey, folder, depth, height, open, isEmpty, mark, onToggle, menu }: FolderRowProps) {
  const { t } = useTranslation();
  const data: DragData = { item: { kind: "folder", id: folder.id }, target: { kind: "folder", id: folder.id }, label: folder.name };
  const emoji = typeof folder.emoji === "string" ? folder.emoji.trim() : "";
  const Chevron = open ? ChevronDown : ChevronRight;
  return (
    <RowFrame rowKey={rowKey} data={data} depth={depth} height={height} mark={mark} draggable menu={menu}>
      <button type="button" aria-expanded={open} onClick={() => onToggle(folder, !open)} className={rowText(false)} title={isEmpty ? t("environment_tree.empty_folder") : undefined}>
        <Chevron className={`size-3.5 shrink-0 ${isEmpty ? "text-zinc-300 dark:text-zinc-600" : "text-zinc-500"}`} aria-hidden />
        {emoji ? (
          <span aria-hidden className="shrink-0 leading-none">
            {emoji}
          </span>
        ) : (
          <Folder className="size-4 shrink-0 text-zinc-500" aria-hidden />
        )}
        <span className="min-w-0 truncate" data-testid="folder-name">
          {folder.name}
        </span>
      </button>
    </RowFrame>
  );
}

/** Below the last row while dragging: the end of the list shown (the root, or the folder of the page). */
export function EndOfListZone({ folderId, label }: { folderId: number | null; label: string }) {
  const data: DragData = { target: { kind: "end", folderId }, label };
  const { setNodeRef, isOver } = useDroppable({ id: "end-of-list", data });
  return (
    <div
      ref={setNodeRef}
      data-drop-key="end-of-list"
      className={`mx-1 mt-1 rounded-md border border-dashed px-2 py-2 text-xs ${isOver ? "border-brand bg-violet-50 text-brand dark:bg-violet-950" : "border-zinc-300 text-zinc-500 dark:border-zinc-700"}`}
    >
      {label}
    </div>
  );
}
