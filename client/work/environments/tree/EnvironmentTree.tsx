import {
  DndContext,
  DragOverlay,
  KeyboardSensor,
  MeasuringStrategy,
  PointerSensor,
  TouchSensor,
  useSensor,
  useSensors,
  type Active,
  type DragEndEvent,
  type DragMoveEvent,
  type DragStartEvent,
  type Over,
} from "@dnd-kit/core";
import { defaultRangeExtractor, useVirtualizer, type Range } from "@tanstack/react-virtual";
import { DropdownMenu } from "radix-ui";
import { FolderPlus, GripVertical, Plus } from "lucide-react";
import { lazy, Suspense, useCallback, useMemo, useRef, useState, type MouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import { environmentOpenPath, navigationMemoryKey, readNavigationMemory, rememberedFolderOpen } from "../../../core/frame/navigationMemory";
import { useAuth } from "../../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { useEnvironment } from "../../../core/holders/EnvironmentProvider";
import { readJson } from "../../../core/storage";
import { ConfirmDialog } from "../../../enterprise/components/Dialogs";
import { folderOptions } from "../create/folderOptions";
import type { Environment, FolderNode } from "../environmentRecords";
import { isEnvironment } from "../environmentRules";
import { useEnvironmentActions } from "../useEnvironmentActions";
import { dragHeight, fractionDown, keyboardThirds, rowUnderPointer } from "./dragGeometry";
import { dropPlacement, zoneOver, type DragItem, type DropResult } from "./dropPlacement";
import { FolderEmojiDialog, MoveToFolderDialog, RenameFolderDialog } from "./FolderDialogs";
import { EnvironmentMenu, FolderMenu, type EnvironmentAction, type FolderAction } from "./RowMenus";
import { environmentIdsIn, indexTree, isWithin, treeRows, type TreeRow } from "./treeIndex";
import { storedOpenState } from "./treeOrder";
import { EndOfListZone, EnvironmentLink, EnvironmentRow, FolderRow, type DragData, type RowMark } from "./TreeRows";
import { useFolderTree } from "./useFolderTree";
import { useTreeActions } from "./useTreeActions";

const CreateEnvironmentDialog = lazy(() => import("../create/CreateEnvironmentDialog").then((module) => ({ default: module.CreateEnvironmentDialog })));

export interface EnvironmentTreeProps {
  variant: "sidebar" | "page";
  /** Shows one folder's content (the folder page); the whole tree when absent. */
  folderId?: number | null;
}

const ROW_HEIGHTS = { sidebar: 32, page: 40 } as const;
/** A drag starts only after the pointer has moved this far, so a click still opens or toggles. */
const DRAG_DISTANCE_PX = 8;
const ROUTE_ENVIRONMENT = /\/e\/([^/]+)/;

type Dialog =
  | { kind: "create"; mode: "environment" | "folder"; folderId: number | null }
  | { kind: "replace"; environmentId: number }
  | { kind: "rename" | "emoji" | "move-folder" | "delete-folder"; folder: FolderNode }
  | { kind: "move-environment" | "delete-environment"; environment: Environment };

interface DragState {
  item: DragItem;
  label: string;
  overKey: string | null;
  mark: RowMark | null;
}

const dataOf = (entry: Active | Over | null | undefined) => entry?.data.current as DragData | undefined;
const sameMark = (a: RowMark | null, b: RowMark | null) => a?.zone === b?.zone && a?.refused === b?.refused;

function routeEnvironmentUuid(pathname: string): string | null {
  const segment = ROUTE_ENVIRONMENT.exec(pathname)?.[1];
  if (segment === undefined) return null;
  try {
    return decodeURIComponent(segment);
  } catch {
    return segment;
  }
}

/**
 * The enterprise's folders and environments as the sidebar, the environments page and a folder's
 * page show them: one cached tree, ordered and nested by drag and drop, with each folder's menu.
 */
export function EnvironmentTree({ variant, folderId = null }: EnvironmentTreeProps) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { handleEnvironmentChange } = useEnvironment();
  const environmentActions = useEnvironmentActions();
  const treeActions = useTreeActions();
  const query = useFolderTree();
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [drag, setDrag] = useState<DragState | null>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const rowHeight = ROW_HEIGHTS[variant];

  const tree = query.data;
  const index = useMemo(() => (tree ? indexTree(tree, tree.sidebar_style) : null), [tree]);
  const memoryKey = user && enterprise ? navigationMemoryKey(user.id, enterprise.id) : null;
  const readMemory = useCallback(() => (memoryKey ? readNavigationMemory(readJson<unknown>("local", memoryKey)) : null), [memoryKey]);
  // Read again on each change of path, which is when the frame remembers a view.
  const memory = useMemo(() => readMemory(), [readMemory, pathname]);
  const rows = useMemo(() => {
    if (!index || !tree) return [];
    const isOpen = (id: number) => storedOpenState(tree.sidebar_style, id) ?? rememberedFolderOpen(memory, id) ?? false;
    return treeRows(index, isOpen, folderId);
  }, [index, tree, memory, folderId]);
  const favorites = useMemo(() => (tree?.favorite_environments ?? []).filter(isEnvironment), [tree]);
  const favoriteIds = useMemo(() => new Set(favorites.map((environment) => environment.id)), [favorites]);
  const activeUuid = routeEnvironmentUuid(pathname);
  const enterpriseUuid = enterprise?.uuid ?? null;

  const openEnvironment = useCallback(
    (environment: Environment, event: MouseEvent<HTMLAnchorElement>) => {
      // A new tab or window keeps the link's own behaviour.
      if (event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey || !enterpriseUuid) return;
      event.preventDefault();
      handleEnvironmentChange(environment);
      navigate(environmentOpenPath(enterpriseUuid, environment.uuid, readMemory()));
    },
    [enterpriseUuid, handleEnvironmentChange, navigate, readMemory],
  );
  const hrefOf = (environment: Environment) => (enterpriseUuid ? environmentOpenPath(enterpriseUuid, environment.uuid, memory) : "#");

  const coordinateGetter = useMemo(() => keyboardThirds(rowHeight), [rowHeight]);
  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(TouchSensor, { activationConstraint: { delay: 250, tolerance: 5 } }),
    useSensor(KeyboardSensor, { coordinateGetter }),
  );

  const resultOf = (event: DragMoveEvent | DragEndEvent, item: DragItem): { overKey: string | null; mark: RowMark | null; placement: DropResult } => {
    const target = dataOf(event.over)?.target;
    if (!event.over || !target || !index) return { overKey: null, mark: null, placement: null };
    const overKey = String(event.over.id);
    const height = dragHeight(event);
    const node = listRef.current?.querySelector(`[data-drop-key="${overKey}"]`);
    const fraction = height !== null && node ? fractionDown(height, node) : 0.5;
    const placement = dropPlacement(index, item, target, fraction);
    return { overKey, placement, mark: placement === null ? null : { zone: zoneOver(item, target, fraction), refused: placement === "refused" } };
  };

  const onDragStart = ({ active }: DragStartEvent) => {
    const data = dataOf(active);
    if (data?.item) setDrag({ item: data.item, label: data.label, overKey: null, mark: null });
  };
  const onDragMove = (event: DragMoveEvent) => {
    if (!drag) return;
    const { overKey, mark } = resultOf(event, drag.item);
    if (overKey !== drag.overKey || !sameMark(mark, drag.mark)) setDrag({ ...drag, overKey, mark });
  };
  const onDragEnd = (event: DragEndEvent) => {
    const item = drag?.item;
    setDrag(null);
    if (!item) return;
    const { placement } = resultOf(event, item);
    if (placement === "refused") toast.error(t("environment_tree.folder_into_itself"));
    else if (placement) void treeActions.place(placement);
  };

  const draggedIndex = drag ? rows.findIndex((row) => row.key === `${drag.item.kind}:${drag.item.id}`) : -1;
  // The dragged row stays mounted when scrolled out of view, so the drag goes on.
  const rangeExtractor = useCallback(
    (range: Range) => {
      const shown = defaultRangeExtractor(range);
      return draggedIndex >= 0 && !shown.includes(draggedIndex) ? [...shown, draggedIndex].sort((a, b) => a - b) : shown;
    },
    [draggedIndex],
  );
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => listRef.current,
    estimateSize: () => rowHeight,
    getItemKey: (position) => rows[position]!.key,
    overscan: 10,
    initialRect: { width: 0, height: 800 },
    rangeExtractor,
  });

  const accessibility = useMemo(
    () => ({
      screenReaderInstructions: { draggable: t("environment_tree.drag_instructions") },
      announcements: {
        onDragStart: ({ active }: { active: Active }) => t("environment_tree.announce_picked", { name: dataOf(active)?.label ?? "" }),
        onDragOver: ({ active, over }: { active: Active; over: Over | null }) =>
          over ? t("environment_tree.announce_over", { name: dataOf(active)?.label ?? "", target: dataOf(over)?.label ?? "" }) : undefined,
        onDragEnd: ({ active, over }: { active: Active; over: Over | null }) =>
          over ? t("environment_tree.announce_dropped", { name: dataOf(active)?.label ?? "", target: dataOf(over)?.label ?? "" }) : t("environment_tree.announce_cancelled", { name: dataOf(active)?.label ?? "" }),
        onDragCancel: ({ active }: { active: Active }) => t("environment_tree.announce_cancelled", { name: dataOf(active)?.label ?? "" }),
      },
    }),
    [t],
  );

  const chooseFolderAction = (action: FolderAction, folder: FolderNode) => {
    if (action === "new-environment") setDialog({ kind: "create", mode: "environment", folderId: folder.id });
    else if (action === "new-subfolder") setDialog({ kind: "create", mode: "folder", folderId: folder.id });
    else if (action === "open") {
      if (enterpriseUuid) navigate(`/c/${encodeURIComponent(enterpriseUuid)}/f/${folder.id}`);
    } else if (action === "move") setDialog({ kind: "move-folder", folder });
    else if (action === "delete") setDialog({ kind: "delete-folder", folder });
    else setDialog({ kind: action, folder });
  };
  const chooseEnvironmentAction = (action: EnvironmentAction, environment: Environment) => {
    if (action === "favorite") void environmentActions.setFavorite(environment, !favoriteIds.has(environment.id));
    else setDialog({ kind: action === "move" ? "move-environment" : "delete-environment", environment });
  };

  const moveEnvironmentTo = (environment: Environment, target: number | null) => {
    if (!index) return;
    const order = [...environmentIdsIn(index, target).filter((id) => id !== environment.id), environment.id];
    void treeActions.place({ kind: "environment", environmentId: environment.id, folderId: target, order, index: order.length - 1, folderChanged: true });
  };
  const deleteEnvironment = async (environment: Environment) => {
    setDialog(null);
    const outcome = await environmentActions.remove(environment);
    if (outcome === "last_environment") setDialog({ kind: "replace", environmentId: environment.id });
    else if (outcome === "deleted") {
      toast.success(t("environment_tree.environment_deleted"));
      if (activeUuid === environment.uuid && enterpriseUuid) navigate(`/c/${encodeURIComponent(enterpriseUuid)}`, { replace: true });
    }
  };
  const deleteFolder = async (folder: FolderNode) => {
    setDialog(null);
    const deleted = await treeActions.removeFolder(folder);
    if (deleted && pathname.endsWith(`/f/${folder.id}`) && enterpriseUuid) navigate(`/c/${encodeURIComponent(enterpriseUuid)}/settings`, { replace: true });
  };

  const renderRow = (row: TreeRow) => {
    const mark = drag?.overKey === row.key ? drag.mark : null;
    if (row.kind === "folder") {
      return (
        <FolderRow
          rowKey={row.key}
          folder={row.folder}
          depth={row.depth}
          height={rowHeight}
          open={row.open}
          isEmpty={row.isEmpty}
          mark={mark}
          onToggle={(folder, open) => void treeActions.setFolderOpen(folder.id, open)}
          menu={<FolderMenu folder={row.folder} onChoose={chooseFolderAction} />}
        />
      );
    }
    return (
      <EnvironmentRow
        rowKey={row.key}
        environment={row.environment}
        depth={row.depth}
        height={rowHeight}
        mark={mark}
        href={hrefOf(row.environment)}
        isActive={row.environment.uuid === activeUuid}
        onOpen={openEnvironment}
        menu={<EnvironmentMenu environment={row.environment} isFavorite={favoriteIds.has(row.environment.id)} onChoose={chooseEnvironmentAction} />}
      />
    );
  };

  const create = (mode: "environment" | "folder") => setDialog({ kind: "create", mode, folderId });
  const loaded = index !== null;

  return (
    <section aria-label={t("environment_tree.title")} data-testid="environment-tree" className="flex min-h-0 flex-1 flex-col gap-1">
      {variant === "sidebar" ? (
        <div className="flex items-center justify-between gap-1 px-1">
          <h2 className="text-xs font-medium text-zinc-500 uppercase">{t("environment_tree.title")}</h2>
          <DropdownMenu.Root>
            <DropdownMenu.Trigger aria-label={t("environment_tree.new")} title={t("environment_tree.new")} data-testid="environment-tree-new" className="rounded p-0.5 text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <Plus className="size-4" aria-hidden />
            </DropdownMenu.Trigger>
            <DropdownMenu.Portal>
              <DropdownMenu.Content align="end" sideOffset={4} className="z-50 min-w-44 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
                <DropdownMenu.Item className={menuItem} onSelect={() => create("environment")}>
                  <Plus className="size-4" aria-hidden /> {t("environment_tree.new_environment")}
                </DropdownMenu.Item>
                <DropdownMenu.Item className={menuItem} onSelect={() => create("folder")}>
                  <FolderPlus className="size-4" aria-hidden /> {t("environment_tree.new_folder")}
                </DropdownMenu.Item>
              </DropdownMenu.Content>
            </DropdownMenu.Portal>
          </DropdownMenu.Root>
        </div>
      ) : (
        <div className="flex flex-wrap gap-2">
          <button type="button" onClick={() => create("environment")} className={pageButton}>
            <Plus className="size-4" aria-hidden /> {t("environment_tree.new_environment")}
          </button>
          <button type="button" onClick={() => create("folder")} className={pageButton}>
            <FolderPlus className="size-4" aria-hidden /> {t(folderId === null ? "environment_tree.new_folder" : "environment_tree.new_subfolder")}
          </button>
        </div>
      )}

      {!loaded && query.isError && (
        <div role="alert" className="flex flex-col items-start gap-1 px-2 text-sm text-zinc-500">
          {t("environment_tree.load_failed")}
          <button type="button" onClick={() => void query.refetch()} className="text-brand hover:underline dark:text-violet-300">
            {t("environment_tree.retry")}
          </button>
        </div>
      )}
      {!loaded && !query.isError && (
        <p role="status" className="px-2 text-sm text-zinc-500">
          {t("environment_tree.loading")}
        </p>
      )}

      {loaded && variant === "sidebar" && folderId === null && favorites.length > 0 && (
        <div data-testid="environment-favorites" className="flex flex-col">
          <h3 className="px-1 text-xs font-medium text-zinc-500 uppercase">{t("environment_tree.favorites")}</h3>
          <ul>
            {favorites.map((environment) => (
              <li key={environment.id} className="flex pl-[18px]" style={{ height: rowHeight }}>
                <EnvironmentLink environment={environment} href={hrefOf(environment)} isActive={environment.uuid === activeUuid} onOpen={openEnvironment} />
              </li>
            ))}
          </ul>
        </div>
      )}

      {loaded && rows.length === 0 && <p className="px-2 text-sm text-zinc-500">{t(folderId === null ? "environment_tree.empty" : "environment_tree.empty_folder")}</p>}

      {loaded && (
        <DndContext
          sensors={sensors}
          collisionDetection={rowUnderPointer}
          measuring={{ droppable: { strategy: MeasuringStrategy.Always } }}
          accessibility={accessibility}
          onDragStart={onDragStart}
          onDragMove={onDragMove}
          onDragEnd={onDragEnd}
          onDragCancel={() => setDrag(null)}
        >
          <div ref={listRef} data-testid="environment-tree-list" className="min-h-0 flex-1 overflow-y-auto">
            <div role="list" className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
              {virtualizer.getVirtualItems().map((line) => (
                <div key={line.key} role="listitem" className="absolute inset-x-0" style={{ top: line.start, height: line.size }}>
                  {renderRow(rows[line.index]!)}
                </div>
              ))}
            </div>
            {drag && <EndOfListZone folderId={folderId} label={t("environment_tree.drop_at_end")} />}
          </div>
          <DragOverlay dropAnimation={null}>
            {drag && (
              <div className="flex items-center gap-2 rounded-md bg-white px-2 text-sm shadow-lg ring-1 ring-zinc-200 dark:bg-zinc-900 dark:ring-zinc-700" style={{ height: rowHeight }}>
                <GripVertical className="size-3.5 text-zinc-400" aria-hidden />
                <span className="truncate">{drag.label}</span>
              </div>
            )}
          </DragOverlay>
        </DndContext>
      )}

      {(dialog?.kind === "create" || dialog?.kind === "replace") && (
        <Suspense fallback={null}>
          <CreateEnvironmentDialog
            open
            onOpenChange={(open) => !open && setDialog(null)}
            initialMode={dialog.kind === "create" ? dialog.mode : "environment"}
            initialFolderId={dialog.kind === "create" ? dialog.folderId : null}
            replacing={dialog.kind === "replace" ? { environmentId: dialog.environmentId } : null}
          />
        </Suspense>
      )}
      {dialog?.kind === "rename" && <RenameFolderDialog folder={dialog.folder} onClose={() => setDialog(null)} onSave={(name) => void treeActions.updateFolder(dialog.folder, { name })} />}
      {dialog?.kind === "emoji" && <FolderEmojiDialog folder={dialog.folder} onClose={() => setDialog(null)} onSave={(emoji) => void treeActions.updateFolder(dialog.folder, { emoji })} />}
      {dialog?.kind === "move-folder" && index && tree && (
        <MoveToFolderDialog
          title={t("environment_tree.move_folder_title", { name: dialog.folder.name })}
          options={folderOptions(tree).filter((option) => !isWithin(index, option.id, dialog.folder.id))}
          currentFolderId={index.parentOf.get(dialog.folder.id) ?? null}
          onClose={() => setDialog(null)}
          onMove={(target) => void treeActions.moveFolderTo(index, dialog.folder.id, target)}
        />
      )}
      {dialog?.kind === "move-environment" && index && tree && (
        <MoveToFolderDialog
          title={t("environment_tree.move_environment_title", { name: dialog.environment.name })}
          options={folderOptions(tree)}
          currentFolderId={index.folderOfEnvironment.get(dialog.environment.id) ?? null}
          onClose={() => setDialog(null)}
          onMove={(target) => moveEnvironmentTo(dialog.environment, target)}
        />
      )}
      <ConfirmDialog
        open={dialog?.kind === "delete-folder"}
        title={dialog?.kind === "delete-folder" ? t("environment_tree.delete_folder_title", { name: dialog.folder.name }) : ""}
        description={t("environment_tree.delete_folder_description")}
        confirmLabel={t("environment_tree.delete")}
        cancelLabel={t("cancel")}
        danger
        onConfirm={() => dialog?.kind === "delete-folder" && void deleteFolder(dialog.folder)}
        onOpenChange={(open) => !open && setDialog(null)}
      />
      <ConfirmDialog
        open={dialog?.kind === "delete-environment"}
        title={dialog?.kind === "delete-environment" ? t("environment_tree.delete_environment_title", { name: dialog.environment.name }) : ""}
        description={t("environment_tree.delete_environment_description")}
        confirmLabel={t("environment_tree.delete")}
        cancelLabel={t("cancel")}
        danger
        onConfirm={() => dialog?.kind === "delete-environment" && void deleteEnvironment(dialog.environment)}
        onOpenChange={(open) => !open && setDialog(null)}
      />
    </section>
  );
}

const menuItem = "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";
const pageButton = "flex items-center gap-1 rounded-md border border-zinc-300 px-3 py-1.5 text-sm hover:bg-zinc-100 dark:border-zinc-700 dark:hover:bg-zinc-800";

export default EnvironmentTree;
