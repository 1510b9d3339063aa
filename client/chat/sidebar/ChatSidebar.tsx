import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  TouchSensor,
  useDroppable,
  useSensor,
  useSensors,
  type Active,
  type DragEndEvent,
  type DragOverEvent,
  type DragStartEvent,
  type Over,
} from "@dnd-kit/core";
import { SortableContext, sortableKeyboardCoordinates, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { useVirtualizer, type VirtualItem } from "@tanstack/react-virtual";
import { ChevronDown, ChevronRight, FolderOpen, MessagesSquare, Plus, Send, Star } from "lucide-react";
import { lazy, Suspense, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, useLocation } from "react-router";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatSummary } from "../chatRecords";
import { useChatListQuery } from "../chatQueries";
import { ADD_ENTRY_KEYS, type DirectoryVariant } from "../directory/directoryEntries";
import { showsChat } from "../registry/chatEvents";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath, useChatActions } from "../useChatActions";
import { ChatRow } from "./ChatRow";
import { droppedWithin, movedAcross, orderOf, sectionContaining, type SectionOrder } from "./dragOrder";
import { buildSections, favoriteAfterDrop, SECTION_LABEL_KEYS, type SectionId, type SidebarSection } from "./sections";
import { directPresence, presentMembers } from "./presence";
import { itemKey, sidebarItems, SIDEBAR_ITEM_HEIGHT, type SidebarItem } from "./sidebarItems";
import { NotificationPermissionButton } from "../alerts/NotificationPermissionButton";

const AddChatDialog = lazy(() => import("../directory/AddChatDialog"));
const CreateChannelDialog = lazy(() => import("../channels/CreateChannelDialog"));

/** A drag starts only after the pointer has moved this far, so a click still opens the chat. */
const DRAG_DISTANCE_PX = 8;
const FAVORITE_ZONE = "favorite-zone";
const SECTION_PREFIX = "section:";

function FavoriteDropZone() {
  const { setNodeRef, isOver } = useDroppable({ id: FAVORITE_ZONE });
  return (
    <div
      ref={setNodeRef}
      data-testid="favorite-drop-zone"
      className={`mx-1 flex items-center gap-2 rounded-md border border-dashed px-2 py-2 text-xs ${isOver ? "border-brand bg-violet-50 text-brand dark:bg-violet-950" : "border-zinc-300 text-zinc-500 dark:border-zinc-700"}`}
    >
      <Star className="size-3.5" aria-hidden />
      {isOver ? "Solte para favoritar" : "Arraste aqui para favoritar"}
    </div>
  );
}

/** Whether the dragged row's centre is below the centre of the row it is over. */
function isBelow(active: Active, over: Over): boolean {
  const rect = active.rect.current.translated;
  return rect ? rect.top + rect.height / 2 > over.rect.top + over.rect.height / 2 : false;
}

/** A section's header; it also takes drops, so that an empty section can receive a chat. */
function SectionHeader({ id, collapsed, onToggle, label }: { id: SectionId; collapsed: boolean; onToggle: () => void; label: string }) {
  const { setNodeRef } = useDroppable({ id: `${SECTION_PREFIX}${id}` });
  return (
    <button
      ref={setNodeRef}
      type="button"
      onClick={onToggle}
      aria-expanded={!collapsed}
      data-testid={`chat-section-header-${id}`}
      className="flex h-6 w-full items-center gap-1 px-1 text-xs font-medium text-zinc-500 uppercase hover:text-zinc-800 dark:hover:text-zinc-200"
    >
      {collapsed ? <ChevronRight className="size-3" aria-hidden /> : <ChevronDown className="size-3" aria-hidden />}
      {label}
    </button>
  );
}

/** The chat list of the main sidebar: sections, favourites, drag-and-drop order, hiding. */
export function ChatSidebar() {
  const { t } = useTranslation();
  const { pathname } = useLocation();
  const { enterprise, onlineUsers } = useEnterpriseContext();
  const { chats, currentChat, typingByChatId, isLoadingList } = useChat();
  const { setFavorite, hideChat, storeOrder } = useChatActions();
  const listQuery = useChatListQuery(enterprise?.id ?? null);
  const style = listQuery.data?.chats_style;
  const [collapsed, setCollapsed] = useState<ReadonlySet<SectionId>>(new Set());
  const [dragOrder, setDragOrder] = useState<SectionOrder | null>(null);
  const [dragged, setDragged] = useState<ChatSummary | null>(null);
  const [addVariant, setAddVariant] = useState<DirectoryVariant | null>(null);
  const [creatingChannel, setCreatingChannel] = useState(false);

  const sensors = useSensors(
    useSensor(PointerSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(TouchSensor, { activationConstraint: { distance: DRAG_DISTANCE_PX } }),
    useSensor(KeyboardSensor, { coordinateGetter: sortableKeyboardCoordinates }),
  );

  const sections = useMemo(() => buildSections(chats, style), [chats, style]);
  const present = useMemo(() => presentMembers(onlineUsers), [onlineUsers]);
  const items = useMemo(() => {
    // While a drag lasts the rows follow the snapshot taken at its start.
    const rowsOf = (section: SidebarSection) =>
      dragOrder ? (dragOrder[section.id] ?? []).map((chatId) => chats[chatId]).filter((chat): chat is ChatSummary => chat !== undefined) : section.chats;
    return sidebarItems(sections, collapsed, rowsOf);
  }, [sections, collapsed, dragOrder, chats]);
  const scrollRef = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: items.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: (index) => SIDEBAR_ITEM_HEIGHT[items[index]!.type],
    getItemKey: (index) => itemKey(items[index]!),
    overscan: 12,
    initialRect: { width: 0, height: 800 },
  });
  const uuid = enterprise?.uuid;
  if (!uuid) return null;
  const base = `/c/${uuid}`;

  const onDragStart = ({ active }: DragStartEvent) => {
    setDragOrder(orderOf(sections));
    setDragged(chats[String(active.id)] ?? null);
  };

  const onDragOver = ({ active, over }: DragOverEvent) => {
    if (!over || !dragOrder || !dragged || over.id === FAVORITE_ZONE) return;
    const overId = String(over.id);
    const target = overId.startsWith(SECTION_PREFIX) ? (overId.slice(SECTION_PREFIX.length) as SectionId) : sectionContaining(dragOrder, overId);
    if (!target) return;
    setDragOrder(movedAcross(dragOrder, dragged, target, overId.startsWith(SECTION_PREFIX) ? null : overId, isBelow(active, over)));
  };

  const finishDrag = () => {
    setDragOrder(null);
    setDragged(null);
  };

  const onDragEnd = ({ active, over }: DragEndEvent) => {
    const order = dragOrder;
    const chat = dragged;
    finishDrag();
    if (!over || !order || !chat) return;
    const chatId = String(active.id);
    if (over.id === FAVORITE_ZONE) {
      void setFavorite(chatId, true);
      void storeOrder("favorites", [chatId]);
      return;
    }
    const overId = String(over.id);
    const startedIn = sectionContaining(orderOf(sections), chatId);
    const dropped = droppedWithin(order, chatId, overId.startsWith(SECTION_PREFIX) ? null : overId, { startedIn, below: isBelow(active, over) });
    if (!dropped) return;
    const favorite = favoriteAfterDrop(chat, dropped.section);
    if (favorite !== null) void setFavorite(chatId, favorite);
    void storeOrder(dropped.section, dropped.ids);
  };

  const toggleSection = (id: SectionId) =>
    setCollapsed((previous) => {
      const next = new Set(previous);
      if (next.has(id)) next.delete(id);
      else next.add(id);
      return next;
    });

  const sectionIds = (id: SectionId) => (dragOrder?.[id] ?? sections.find((section) => section.id === id)?.chats.map((chat) => String(chat.id)) ?? []);
  /** Consecutive lines of one section share its sortable context (which renders nothing itself). */
  const groupBySection = (lines: Array<{ line: VirtualItem; item: SidebarItem }>) => {
    const groups: Array<{ key: string; sectionIds: string[]; lines: typeof lines }> = [];
    for (const entry of lines) {
      const section = "section" in entry.item ? entry.item.section : "channel";
      const last = groups.at(-1);
      if (last?.key === section) last.lines.push(entry);
      else groups.push({ key: section, sectionIds: sectionIds(section), lines: [entry] });
    }
    return groups;
  };

  const renderItem = (item: SidebarItem) => {
    switch (item.type) {
      case "header":
        return <SectionHeader id={item.section} collapsed={collapsed.has(item.section)} onToggle={() => toggleSection(item.section)} label={t(SECTION_LABEL_KEYS[item.section])} />;
      case "row":
        return (
          <ChatRow
            chat={item.chat}
            href={chatMessagesPath(uuid, item.chat.id)}
            isOpen={showsChat(pathname, String(item.chat.id))}
            presence={directPresence(item.chat, present)}
            isTyping={item.chat.kind === "direct" && (typingByChatId[String(item.chat.id)]?.length ?? 0) > 0}
            onHide={(hidden) => void hideChat(hidden.id)}
          />
        );
      case "create-channel":
        return (
          <button type="button" data-testid="create-channel" onClick={() => setCreatingChannel(true)} className="flex h-8 w-full items-center gap-2 rounded-md px-2 text-sm text-zinc-600 hover:bg-zinc-100 dark:text-zinc-400 dark:hover:bg-zinc-800">
            <Plus className="size-3.5" aria-hidden />
            Criar canal
          </button>
        );
      case "add":
        return (
          <button type="button" onClick={() => setAddVariant(item.variant)} className="flex h-7 w-full items-center gap-2 rounded-md px-2 text-xs text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
            <Plus className="size-3.5" aria-hidden />
            {t(ADD_ENTRY_KEYS[item.variant])}
          </button>
        );
    }
  };

  const area = pathname.includes("/chat/directories") ? "directories" : pathname.includes("/scheduled") ? "drafts" : "conversations";
  const navClass = (selected: boolean) =>
    `flex flex-1 flex-col items-center gap-0.5 rounded-md px-1 py-1 text-[11px] ${selected ? "bg-violet-100 text-brand dark:bg-violet-950 dark:text-violet-200" : "text-zinc-600 hover:bg-zinc-100 dark:text-zinc-400 dark:hover:bg-zinc-800"}`;
  const hasFavorites = sections.some((section) => section.id === "favorites");
  const showFavoriteZone = dragged !== null && !hasFavorites && dragged.is_favorite !== true;

  return (
    <div data-testid="chat-sidebar" className="flex min-h-0 flex-1 flex-col gap-2">
      <div className="flex items-center justify-between gap-1 px-1">
        <h2 className="text-sm font-semibold">{t("chat_page.sidebar.title")}</h2>
        <NotificationPermissionButton />
      </div>
      <nav className="flex gap-1" aria-label={t("chat_page.sidebar.title")}>
        <Link to={currentChat ? chatMessagesPath(uuid, currentChat.id) : `${base}/chat`} className={navClass(area === "conversations")} aria-current={area === "conversations" ? "page" : undefined}>
          <MessagesSquare className="size-4" aria-hidden />
          {t("chat_page.sidebar.nav.conversations")}
        </Link>
        <Link to={`${base}/chat/scheduled`} className={navClass(area === "drafts")} aria-current={area === "drafts" ? "page" : undefined}>
          <Send className="size-4" aria-hidden />
          {t("chat_page.sidebar.nav.drafts_and_sent")}
        </Link>
        <Link to={`${base}/chat/directories/people`} className={navClass(area === "directories")} aria-current={area === "directories" ? "page" : undefined}>
          <FolderOpen className="size-4" aria-hidden />
          {t("chat_page.sidebar.nav.directories")}
        </Link>
      </nav>

      {isLoadingList ? (
        <p className="px-2 text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>
      ) : (
        <DndContext sensors={sensors} collisionDetection={closestCenter} onDragStart={onDragStart} onDragOver={onDragOver} onDragEnd={onDragEnd} onDragCancel={finishDrag}>
          {showFavoriteZone && <FavoriteDropZone />}
          {Object.keys(chats).length === 0 && <p className="px-2 text-sm text-zinc-500">{t("chat_page.sidebar.empty")}</p>}
          <div ref={scrollRef} data-testid="chat-sidebar-list" className="min-h-0 flex-1 overflow-y-auto">
            <div role="list" className="relative w-full" style={{ height: virtualizer.getTotalSize() }}>
              {groupBySection(virtualizer.getVirtualItems().map((line) => ({ line, item: items[line.index]! }))).map((group) => (
                <SortableContext key={group.key} items={group.sectionIds} strategy={verticalListSortingStrategy}>
                  {group.lines.map(({ line, item }) => (
                    <div key={line.key} data-section={"section" in item ? item.section : undefined} className="absolute inset-x-0" style={{ top: line.start, height: line.size }}>
                      {renderItem(item)}
                    </div>
                  ))}
                </SortableContext>
              ))}
            </div>
          </div>
        </DndContext>
      )}
      {addVariant && (
        <Suspense fallback={null}>
          <AddChatDialog variant={addVariant} onClose={() => setAddVariant(null)} onCreateChannel={() => setCreatingChannel(true)} />
        </Suspense>
      )}
      {creatingChannel && (
        <Suspense fallback={null}>
          <CreateChannelDialog onClose={() => setCreatingChannel(false)} />
        </Suspense>
      )}
    </div>
  );
}

export default ChatSidebar;
