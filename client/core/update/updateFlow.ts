/**
 * The update flow of the page: check, fetch the criticality, download with progress, then
 * install at once (critical) or wait for the user (Apply). One flow at a time: a run that finds
 * a check, a download, a ready update or an install under way does nothing.
 */
import type { UpdateDescription, UpdateDownloadEvent } from "../desktop/desktop";

export type UpdateStatus = "idle" | "checking" | "downloading" | "ready" | "installing" | "error";

export interface UpdateState {
  status: UpdateStatus;
  version: string | null;
  notes: string | null;
  /** Download progress from 0 to 1. */
  progress: number;
  error: string | null;
  isCritical: boolean;
}

export const initialUpdateState: UpdateState = {
  status: "idle",
  version: null,
  notes: null,
  progress: 0,
  error: null,
  isCritical: false,
};

/** What the flow needs from the shell, the work service and the page. */
export interface UpdateFlowDeps {
  inDesktop(): boolean;
  log(level: "info" | "error", message: string): void;
  installId(): Promise<string>;
  check(headers: Array<[string, string]>): Promise<UpdateDescription | null>;
  isCritical(): Promise<boolean>;
  download(rid: number, onEvent: (event: UpdateDownloadEvent) => void): Promise<number>;
  install(updateRid: number, bytesRid: number): Promise<void>;
  restart(): Promise<void>;
}

/** The state as the flow sees it: read at once, changed by patches. */
export interface UpdateStateStore {
  get(): UpdateState;
  set(patch: Partial<UpdateState>): void;
}

export const INSTALL_ID_HEADER = "x-zibo-install-id";
// "checking" too: a run started while another is still checking would download the release twice.
const busy: ReadonlySet<UpdateStatus> = new Set(["checking", "downloading", "ready", "installing"]);

function errorText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}

export interface UpdateFlow {
  checkAndDownload(): Promise<void>;
  /** Installs the held update and restarts; the banner's button. */
  apply(): Promise<void>;
}

export function createUpdateFlow(deps: UpdateFlowDeps, state: UpdateStateStore): UpdateFlow {
  // The found update and its downloaded bytes, until installed.
  let held: { update: UpdateDescription; bytesRid: number | null } | null = null;
  const info = (message: string) => deps.log("info", `[useDesktopUpdate] ${message}`);

  async function installAndRestart(): Promise<void> {
    if (!held || held.bytesRid === null) throw new Error("no downloaded update to install");
    await deps.install(held.update.rid, held.bytesRid);
    await deps.restart();
  }

  async function checkAndDownload(): Promise<void> {
    info("checkAndDownload chamado");
    if (!deps.inDesktop()) return;
    const current = state.get().status;
    if (busy.has(current)) {
      info(`status atual e ${current}, abortando`);
      return;
    }
    state.set({ status: "checking", error: null });
    try {
      info("pegando installId");
      const installId = await deps.installId();
      info(`installId obtido: ${installId.slice(0, 8)}...`);

      info("chamando check()");
      const update = await deps.check([[INSTALL_ID_HEADER, installId]]);
      if (!update) {
        info("check() retornou null (sem update)");
        state.set({ ...initialUpdateState });
        return;
      }
      info(`update disponivel: ${update.version}`);
      const isCritical = await deps.isCritical().catch(() => false);
      info(`is_critical: ${isCritical}`);

      held = { update, bytesRid: null };
      state.set({ status: "downloading", version: update.version, notes: update.body ?? null, progress: 0, error: null, isCritical });

      let total = 0;
      let received = 0;
      held.bytesRid = await deps.download(update.rid, (event) => {
        if (event.event === "Started") {
          total = event.data.contentLength ?? 0;
          info(`download started, size: ${total}`);
        } else if (event.event === "Progress") {
          received += event.data.chunkLength;
          if (total > 0) state.set({ progress: Math.min(received / total, 1) });
        }
      });

      if (isCritical) {
        info("critico, aplicando automaticamente");
        state.set({ status: "installing", progress: 1 });
        await installAndRestart();
        return;
      }
      info("download concluido, status ready");
      state.set({ status: "ready", progress: 1 });
    } catch (failure) {
      const text = errorText(failure);
      deps.log("error", `[useDesktopUpdate] erro no checkAndDownload: ${text}`);
      state.set({ status: "error", error: text });
    }
  }

  async function apply(): Promise<void> {
    if (!held) return;
    state.set({ status: "installing" });
    try {
      await installAndRestart();
    } catch (failure) {
      state.set({ status: "error", error: errorText(failure) });
    }
  }

  return { checkAndDownload, apply };
}
