/**
 * Navigation memory: the last main route of the user in an enterprise and the last view of each
 * environment, so that returning to the app or to an environment lands where the user was.
 */
export type EnvironmentView = "k" | "list";

export interface RememberedRoute {
  route: string;
  environment?: { uuid: string; view: EnvironmentView };
}

export interface NavigationMemory {
  version: 1;
  updatedAt: string;
  lastMainRoute: string | null;
  lastEnvironmentViewByEnvUuid: Record<string, EnvironmentView>;
  openFoldersById: Record<string, unknown>;
}

export function navigationMemoryKey(userId: number | string, enterpriseId: number | string): string {
  return `layout_nav_v1_${userId}_${enterpriseId}`;
}

const PAGES_REMEMBERED = new Set(["notification", "notes", "calendar", "graphics"]);

/** The main route a path counts as, or null when the path is not remembered. */
export function rememberedMainRoute(path: string): RememberedRoute | null {
  const pathname = (path.split(/[?#]/)[0] ?? "").replace(/\/+$/, "");
  const segments = pathname.split("/").slice(1);
  if (segments[0] !== "c" || !segments[1]) return null;
  const base = `/c/${segments[1]}`;
  const rest = segments.slice(2);

  if (rest.length === 0) return { route: base };
  const [first, second, third, fourth, fifth] = rest;
  if (rest.length === 1 && first !== undefined && PAGES_REMEMBERED.has(first)) return { route: `${base}/${first}` };
  if (rest.length === 2 && first === "f" && second) return { route: `${base}/f/${second}` };
  if (first === "e" && second) {
    const board = { route: `${base}/e/${second}/k`, environment: { uuid: second, view: "k" as const } };
    if (rest.length === 3 && third === "k") return board;
    if (rest.length === 3 && third === "list") {
      return { route: `${base}/e/${second}/list`, environment: { uuid: second, view: "list" } };
    }
    if (rest.length === 5 && third === "t" && fourth && (fifth === "k" || fifth === "card")) return board;
  }
  return null;
}

/** Reads a stored record, dropping views other than "k" and "list". */
export function readNavigationMemory(raw: unknown): NavigationMemory | null {
  if (typeof raw !== "object" || raw === null) return null;
  const record = raw as Partial<NavigationMemory>;
  const views: Record<string, EnvironmentView> = {};
  const storedViews = record.lastEnvironmentViewByEnvUuid;
  if (typeof storedViews === "object" && storedViews !== null) {
    for (const [uuid, view] of Object.entries(storedViews)) if (view === "k" || view === "list") views[uuid] = view;
  }
  return {
    version: 1,
    updatedAt: typeof record.updatedAt === "string" ? record.updatedAt : "",
    lastMainRoute: typeof record.lastMainRoute === "string" ? record.lastMainRoute : null,
    lastEnvironmentViewByEnvUuid: views,
    openFoldersById: typeof record.openFoldersById === "object" && record.openFoldersById !== null ? record.openFoldersById : {},
  };
}

/** The record to store after visiting a remembered route, or null when nothing changed. */
export function rememberRoute(stored: NavigationMemory | null, remembered: RememberedRoute, now: Date): NavigationMemory | null {
  const current = stored ?? {
    version: 1 as const,
    updatedAt: "",
    lastMainRoute: null,
    lastEnvironmentViewByEnvUuid: {},
    openFoldersById: {},
  };
  const environment = remembered.environment;
  const routeChanged = current.lastMainRoute !== remembered.route;
  const viewChanged = environment !== undefined && current.lastEnvironmentViewByEnvUuid[environment.uuid] !== environment.view;
  if (!routeChanged && !viewChanged) return null;
  return {
    ...current,
    updatedAt: now.toISOString(),
    lastMainRoute: remembered.route,
    lastEnvironmentViewByEnvUuid: environment
      ? { ...current.lastEnvironmentViewByEnvUuid, [environment.uuid]: environment.view }
      : current.lastEnvironmentViewByEnvUuid,
  };
}

/**
 * Where opening an environment goes: its remembered view, else the view of the last main route
 * when that was an environment's board or list, else the board.
 */
export function environmentOpenPath(enterpriseUuid: string, environmentUuid: string, memory: NavigationMemory | null): string {
  const lastView = memory?.lastMainRoute ? rememberedMainRoute(memory.lastMainRoute)?.environment?.view : undefined;
  const view = memory?.lastEnvironmentViewByEnvUuid[environmentUuid] ?? lastView ?? "k";
  return `/c/${encodeURIComponent(enterpriseUuid)}/e/${encodeURIComponent(environmentUuid)}/${view}`;
}

/** A folder's remembered open state, or null when none is remembered. */
export function rememberedFolderOpen(memory: NavigationMemory | null, folderId: number): boolean | null {
  const open = memory?.openFoldersById[String(folderId)];
  return typeof open === "boolean" ? open : null;
}

export function withFolderRemembered(stored: NavigationMemory | null, folderId: number, open: boolean, now: Date): NavigationMemory {
  const current = stored ?? { version: 1 as const, updatedAt: "", lastMainRoute: null, lastEnvironmentViewByEnvUuid: {}, openFoldersById: {} };
  return { ...current, updatedAt: now.toISOString(), openFoldersById: { ...current.openFoldersById, [String(folderId)]: open } };
}
