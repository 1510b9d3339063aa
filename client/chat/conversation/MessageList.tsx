import { useVirtualizer, type Virtualizer } from "@tanstack/react-virtual";
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { MessageGroup, type MessageActions } from "./MessageGroup";
import type { MessageRow } from "./grouping";
import type { Message } from "./messageRecords";

const BOTTOM_SLACK_PX = 80;

interface MessageListProps {
  rows: MessageRow[];
  actions: MessageActions;
  hasOlder: boolean;
  isLoadingOlder: boolean;
  loadOlder: () => Promise<unknown>;
  /** Rendered where the unread divider goes. */
  unreadDivider: ReactNode;
  /** Space under the last message, so the composer never hides it. */
  bottomSpace: number;
  /** Where the list opens: the unread divider, the bottom, or the message in `focusId`. */
  openAt: "unread" | "bottom" | "message" | null;
  /** Groups by others (and system lines) report their last message once it is on screen. */
  onSeen: (message: Message) => void;
  /** Bumped by the view to scroll to the bottom (own sends, messages arriving while at the bottom). */
  scrollToBottomSignal: number;
  /** A message to bring to the middle of the view; a new `focusSignal` asks again. */
  focusId: Message["id"] | null;
  focusSignal?: number;
  isAtBottomRef: React.MutableRefObject<boolean>;
}

/** Reports the group once its bottom edge is inside the scroll area. */
function SeenWhenVisible({ children, onSeen, root }: { children: ReactNode; onSeen: () => void; root: HTMLElement | null }) {
  const element = useRef<HTMLDivElement>(null);
  const latest = useRef(onSeen);
  latest.current = onSeen;
  useEffect(() => {
    const target = element.current;
    if (!target || !root || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          if (!entry.isIntersecting) continue;
          const bottom = entry.boundingClientRect.bottom;
          const area = entry.rootBounds ?? root.getBoundingClientRect();
          if (bottom <= area.bottom + 1 && bottom >= area.top) latest.current();
        }
      },
      { root, threshold: [0, 0.5, 1] },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [root]);
  return <div ref={element}>{children}</div>;
}

function isNearBottom(element: HTMLElement): boolean {
  return element.scrollHeight - element.scrollTop - element.clientHeight < BOTTOM_SLACK_PX;
}

/** A message on screen and where its row began, to keep it in place while rows come in above. */
interface Anchor {
  oldestId: string | null;
  messageId: Message["id"];
  /** The row's top within the scrolled content. */
  top: number;
}

function firstMessageId(rows: readonly MessageRow[]): string | null {
  const group = rows.find((row) => row.kind === "group");
  return group && group.kind === "group" ? String(group.messages[0]!.id) : null;
}

/**
 * A group whose row reaches into the view. Not the oldest group when another one shows: older
 * messages of the same author may join that one, and its row would then begin higher up.
 */
function anchorOf(rows: readonly MessageRow[], virtualizer: Virtualizer<HTMLDivElement, Element>, element: HTMLElement, contentTop: number): Anchor | null {
  const top = element.scrollTop - contentTop;
  const bottom = top + element.clientHeight;
  const measurements = virtualizer.measurementsCache;
  const firstGroup = rows.findIndex((row) => row.kind === "group");
  let chosen = -1;
  // The drawn rows begin a little above the view: no need to look before them.
  for (let index = Math.max(firstGroup, virtualizer.getVirtualItems()[0]?.index ?? 0); index >= 0 && index < rows.length; index++) {
    const measured = measurements[index];
    if (!measured || measured.start >= bottom) break;
    if (rows[index]!.kind !== "group" || measured.end <= top) continue;
    chosen = index;
    if (index !== firstGroup) break;
  }
  const row = rows[chosen];
  if (!row || row.kind !== "group") return null;
  return { oldestId: firstMessageId(rows), messageId: row.messages.at(-1)!.id, top: contentTop + measurements[chosen]!.start };
}

function rowOf(rows: readonly MessageRow[], messageId: Message["id"] | null): number {
  if (messageId === null) return -1;
  return rows.findIndex((row) => row.kind === "group" && row.messages.some((m) => String(m.id) === String(messageId)));
}

/**
 * The conversation's messages in a virtualised list: only the rows near the viewport are in the
 * page, so long histories open and scroll fast. Older pages keep the view still when they
 * arrive; at the bottom, the list stays at the bottom.
 */
export function MessageList(props: MessageListProps) {
  const { rows, actions, hasOlder, isLoadingOlder, loadOlder, openAt, onSeen, scrollToBottomSignal, focusId, focusSignal, isAtBottomRef } = props;
  const scroller = useRef<HTMLDivElement>(null);
  const [root, setRoot] = useState<HTMLDivElement | null>(null);
  const count = rows.length + 1; // the last row is the bottom spacer
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (index >= rows.length ? props.bottomSpace : rows[index]!.kind === "group" ? 72 : 32),
    getItemKey: (index) => (index >= rows.length ? "bottom" : rows[index]!.key),
    overscan: 8,
    // Until the list is measured (and where it never is), assume a window-sized area.
    initialRect: { width: 800, height: 800 },
  });

  const scrollToBottom = useCallback(() => {
    const element = scroller.current;
    if (!element) return;
    virtualizer.scrollToIndex(count - 1, { align: "end" });
    // Heights measured on the way can move the end: settle on the real bottom.
    requestAnimationFrame(() => {
      element.scrollTop = element.scrollHeight;
    });
  }, [virtualizer, count]);

  // Opening: the unread divider, or the bottom.
  const opened = useRef(false);
  useLayoutEffect(() => {
    if (opened.current || openAt === null || rows.length === 0) return;
    opened.current = true;
    const divider = rows.findIndex((row) => row.kind === "unread");
    const focused = openAt === "message" ? rowOf(rows, focusId) : -1;
    const scrollTo = focused >= 0 ? { index: focused, align: "center" as const } : openAt === "unread" && divider >= 0 ? { index: divider, align: "start" as const } : null;
    if (!scrollTo) {
      scrollToBottom();
      return;
    }
    isAtBottomRef.current = false;
    virtualizer.scrollToIndex(scrollTo.index, { align: scrollTo.align });
    // A short chat fits on screen: then it is at its bottom, and no scroll event will ever say so.
    requestAnimationFrame(() => {
      if (scroller.current) isAtBottomRef.current = isNearBottom(scroller.current);
    });
  }, [openAt, rows, virtualizer, scrollToBottom, isAtBottomRef, focusId]);

  useEffect(() => {
    if (scrollToBottomSignal > 0) scrollToBottom();
  }, [scrollToBottomSignal, scrollToBottom]);

  // Older pages come in above, whoever asked for them (scrolling up, the button, a jump to a
  // reply's original): the message that was on screen keeps its place. Each commit notes where
  // that message's row is; a commit whose oldest message changed puts the view back by the rows
  // that came in above it.
  const content = useRef<HTMLDivElement>(null);
  const onScreen = useRef<Anchor | null>(null);
  const oldestId = firstMessageId(rows);
  useLayoutEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const contentTop = content.current?.offsetTop ?? 0;
    const before = onScreen.current;
    if (before && before.oldestId !== oldestId && rowOf(rows, focusId) < 0) {
      const index = rowOf(rows, before.messageId);
      const start = index >= 0 ? virtualizer.measurementsCache[index]?.start : undefined;
      const delta = start === undefined ? 0 : contentTop + start - before.top;
      if (delta !== 0) {
        isAtBottomRef.current = false;
        virtualizer.scrollToOffset(element.scrollTop + delta);
        onScreen.current = { ...before, oldestId, top: before.top + delta };
        return;
      }
    }
    onScreen.current = anchorOf(rows, virtualizer, element, contentTop);
  });

  const loadOlderKeepingPlace = useCallback(() => {
    if (!isLoadingOlder && hasOlder) void loadOlder();
  }, [hasOlder, isLoadingOlder, loadOlder]);

  // The "load older" row is also watched: reaching near the top loads the next page.
  const topSentinel = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const target = topSentinel.current;
    if (!target || !root || typeof IntersectionObserver === "undefined") return;
    let first = true;
    const observer = new IntersectionObserver(
      (entries) => {
        // Its first report comes from mounting, not from the user scrolling up.
        if (first) {
          first = false;
          return;
        }
        if (entries.some((e) => e.isIntersecting)) loadOlderKeepingPlace();
      },
      { root, rootMargin: "200px 0px 0px 0px" },
    );
    observer.observe(target);
    return () => observer.disconnect();
  }, [root, loadOlderKeepingPlace, hasOlder]);

  useEffect(() => {
    const index = rowOf(rows, focusId);
    if (index < 0) return;
    // Otherwise growth of the list would pull it back to the bottom, away from the message.
    isAtBottomRef.current = false;
    virtualizer.scrollToIndex(index, { align: "center" });
    requestAnimationFrame(() => {
      if (scroller.current) isAtBottomRef.current = isNearBottom(scroller.current);
    });
  }, [focusId, focusSignal, rows, virtualizer, isAtBottomRef]);

  // The message being edited (the arrows move the editing along) is brought into view.
  const latestRows = useRef(rows);
  latestRows.current = rows;
  const editingId = actions.editingId;
  useEffect(() => {
    const index = rowOf(latestRows.current, editingId);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [editingId, virtualizer]);

  // An image or video grows its row once it has loaded, with no scroll and not always a resize
  // report the list hears of: the row is measured again, and a view at the bottom stays there.
  useEffect(() => {
    const element = scroller.current;
    if (!element) return;
    const grown = (event: Event) => {
      const row = event.target instanceof Element ? event.target.closest<HTMLElement>("[data-index]") : null;
      if (!row) return;
      const wasAtBottom = isAtBottomRef.current;
      virtualizer.measureElement(row);
      if (wasAtBottom) scrollToBottom();
    };
    // Load events do not bubble; listening while they travel down reaches them all.
    element.addEventListener("load", grown, true);
    element.addEventListener("loadedmetadata", grown, true);
    return () => {
      element.removeEventListener("load", grown, true);
      element.removeEventListener("loadedmetadata", grown, true);
    };
  }, [root, virtualizer, scrollToBottom, isAtBottomRef]);

  // While at the bottom, any growth of the list keeps it there.
  const totalSize = virtualizer.getTotalSize();
  useLayoutEffect(() => {
    const element = scroller.current;
    if (element && isAtBottomRef.current && opened.current) element.scrollTop = element.scrollHeight;
  }, [totalSize, isAtBottomRef]);

  const lastScrollTop = useRef(0);
  const items = virtualizer.getVirtualItems();
  return (
    <div
      ref={(element) => {
        scroller.current = element;
        setRoot(element);
      }}
      data-testid="message-list"
      className="min-h-0 flex-1 overflow-y-auto [overflow-anchor:none]"
      onScroll={(event) => {
        // Only a move up leaves the bottom: a scroll event that reports content grown below
        // (an image that loaded meanwhile) is no decision of the reader's.
        const element = event.currentTarget;
        const movedUp = element.scrollTop < lastScrollTop.current;
        lastScrollTop.current = element.scrollTop;
        if (isNearBottom(element)) isAtBottomRef.current = true;
        else if (movedUp) isAtBottomRef.current = false;
      }}
    >
      {hasOlder && (
        <div ref={topSentinel} className="flex justify-center py-2">
          <button type="button" data-testid="load-older" disabled={isLoadingOlder} onClick={loadOlderKeepingPlace} className="rounded px-2 py-1 text-xs text-violet-700 hover:bg-violet-50 disabled:opacity-60 dark:text-violet-300 dark:hover:bg-zinc-800">
            {isLoadingOlder ? "Carregando..." : "Carregar mensagens anteriores"}
          </button>
        </div>
      )}
      <div ref={content} style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
        {items.map((item) => {
          const row = rows[item.index];
          return (
            // A row's menus open over the rows after it: the row in use is raised above them.
            <div key={item.key} data-index={item.index} ref={virtualizer.measureElement} className="hover:z-20 focus-within:z-20" style={{ position: "absolute", top: 0, left: 0, width: "100%", transform: `translateY(${item.start}px)` }}>
              {!row ? (
                <div style={{ height: props.bottomSpace }} />
              ) : row.kind === "day" ? (
                <div className="sticky top-0 z-10 flex justify-center py-1" data-testid="day-separator">
                  <span className="rounded-full bg-zinc-100 px-2 py-0.5 text-xs text-zinc-600 dark:bg-zinc-800 dark:text-zinc-300">{row.label}</span>
                </div>
              ) : row.kind === "unread" ? (
                props.unreadDivider
              ) : (
                <GroupRow row={row} actions={actions} onSeen={onSeen} root={root} />
              )}
            </div>
          );
        })}
      </div>
    </div>
  );
}

function GroupRow({ row, actions, onSeen, root }: { row: Extract<MessageRow, { kind: "group" }>; actions: MessageActions; onSeen: (m: Message) => void; root: HTMLElement | null }) {
  const last = row.messages[row.messages.length - 1]!;
  const byOther = actions.ownUserId === null || String(row.messages[0]!.author?.id) !== actions.ownUserId || !!row.messages[0]!.system;
  const group = <MessageGroup messages={row.messages} actions={actions} />;
  if (!byOther || last._pending || last._failed) return group;
  return (
    <SeenWhenVisible root={root} onSeen={() => onSeen(last)}>
      {group}
    </SeenWhenVisible>
  );
}
