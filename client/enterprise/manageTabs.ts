import type { Collection, EnterprisesOverview } from "./records";

/** The enterprises page: its tabs, the counts beside them, and paging through the overview. */

export const MANAGE_TABS = ["todos", "ativos", "convites", "excluidos"] as const;
export type ManageTab = (typeof MANAGE_TABS)[number];

/** The `tab` query parameter; anything unknown (or nothing) is "todos". */
export function manageTab(raw: string | null): ManageTab {
  return (MANAGE_TABS as readonly string[]).includes(raw ?? "") ? (raw as ManageTab) : "todos";
}

export function collectionItems<T>(collection: Collection<T> | null | undefined): T[] {
  if (Array.isArray(collection)) return collection;
  return Array.isArray(collection?.data) ? collection.data : [];
}

/** A list's length, else a page's `total`, else the length of its `data`. */
export function collectionCount(collection: Collection<unknown> | null | undefined): number {
  if (Array.isArray(collection)) return collection.length;
  if (typeof collection?.total === "number") return collection.total;
  return collectionItems(collection).length;
}

export function tabCounts(overview: EnterprisesOverview | undefined): Record<Exclude<ManageTab, "todos">, number> {
  return {
    ativos: collectionCount(overview?.enterprises) + collectionCount(overview?.enterprises_pending),
    convites: collectionCount(overview?.pending_invites) + collectionCount(overview?.connection_invites),
    excluidos: collectionCount(overview?.enterprises_to_restore),
  };
}

const PAGED_IN_ORDER = ["enterprises", "enterprises_pending", "enterprises_to_restore", "pending_invites", "connection_invites"] as const;

/** The next page: after the first collection, in their order, whose page is not the last. */
export function nextOverviewPage(overview: EnterprisesOverview | undefined): number | undefined {
  for (const name of PAGED_IN_ORDER) {
    const collection = overview?.[name];
    if (collection && !Array.isArray(collection) && typeof collection.current_page === "number" && typeof collection.last_page === "number" && collection.current_page < collection.last_page)
      return collection.current_page + 1;
  }
  return undefined;
}

/** One collection across all loaded pages; an entry repeated on several pages shows once. */
function mergeCollection<T extends { uuid?: string }>(pages: readonly EnterprisesOverview[], pick: (page: EnterprisesOverview) => Collection<T> | undefined): T[] {
  const seen = new Set<string>();
  const out: T[] = [];
  for (const page of pages) {
    for (const item of collectionItems(pick(page))) {
      const key = item.uuid ?? JSON.stringify(item);
      if (seen.has(key)) continue;
      seen.add(key);
      out.push(item);
    }
  }
  return out;
}

export function mergeOverviewPages(pages: readonly EnterprisesOverview[]) {
  return {
    enterprises: mergeCollection(pages, (p) => p.enterprises),
    enterprisesPending: mergeCollection(pages, (p) => p.enterprises_pending),
    enterprisesToRestore: mergeCollection(pages, (p) => p.enterprises_to_restore),
    pendingInvites: mergeCollection(pages, (p) => p.pending_invites),
    connectionInvites: mergeCollection(pages, (p) => p.connection_invites),
  };
}
