import { describe, expect, it, vi } from "vitest";
import type { UpdateDescription, UpdateDownloadEvent } from "../desktop/desktop";
import { createUpdateFlow, initialUpdateState, type UpdateFlowDeps, type UpdateState } from "./updateFlow";

const found: UpdateDescription = { rid: 4, currentVersion: "1.0.8", version: "1.0.9", date: null, body: "Correções", rawJson: {} };

function setup(overrides: Partial<UpdateFlowDeps> = {}, events: UpdateDownloadEvent[] = [
  { event: "Started", data: { contentLength: 100 } },
  { event: "Progress", data: { chunkLength: 40 } },
  { event: "Progress", data: { chunkLength: 60 } },
  { event: "Finished" },
]) {
  let state: UpdateState = { ...initialUpdateState };
  const history: UpdateState[] = [];
  const lines: string[] = [];
  const deps: UpdateFlowDeps = {
    inDesktop: () => true,
    log: (level, message) => lines.push(`${level} ${message}`),
    installId: async () => "6f0e2a9c-1b7d-4c3e-9a8b-5d4c3b2a1f0e",
    check: vi.fn(async () => found),
    isCritical: async () => false,
    download: vi.fn(async (_rid: number, onEvent: (event: UpdateDownloadEvent) => void) => {
      events.forEach(onEvent);
      return 9;
    }),
    install: vi.fn(async () => {}),
    restart: vi.fn(async () => {}),
    ...overrides,
  };
  const flow = createUpdateFlow(deps, {
    get: () => state,
    set: (patch) => {
      state = { ...state, ...patch };
      history.push(state);
    },
  });
  return { flow, deps, lines, history, state: () => state };
}

describe("checkAndDownload", () => {
  it("finds, downloads with progress and waits for the user; every step is logged", async () => {
    const { flow, deps, lines, history, state } = setup();
    await flow.checkAndDownload();

    expect(deps.check).toHaveBeenCalledWith([["x-zibo-install-id", "6f0e2a9c-1b7d-4c3e-9a8b-5d4c3b2a1f0e"]]);
    expect(history.map((s) => [s.status, s.progress])).toEqual([
      ["checking", 0],
      ["downloading", 0],
      ["downloading", 0.4],
      ["downloading", 1],
      ["ready", 1],
    ]);
    expect(state()).toEqual({ status: "ready", version: "1.0.9", notes: "Correções", progress: 1, error: null, isCritical: false });
    expect(lines).toEqual([
      "info [useDesktopUpdate] checkAndDownload chamado",
      "info [useDesktopUpdate] pegando installId",
      "info [useDesktopUpdate] installId obtido: 6f0e2a9c...",
      "info [useDesktopUpdate] chamando check()",
      "info [useDesktopUpdate] update disponivel: 1.0.9",
      "info [useDesktopUpdate] is_critical: false",
      "info [useDesktopUpdate] download started, size: 100",
      "info [useDesktopUpdate] download concluido, status ready",
    ]);
    expect(deps.install).not.toHaveBeenCalled();

    await flow.apply();
    expect(state().status).toBe("installing");
    expect(deps.install).toHaveBeenCalledWith(4, 9);
    expect(deps.restart).toHaveBeenCalled();
  });

  it("installs a critical release at once and restarts", async () => {
    const { flow, deps, lines, state } = setup({ isCritical: async () => true });
    await flow.checkAndDownload();
    expect(state()).toMatchObject({ status: "installing", progress: 1, isCritical: true });
    expect(lines).toContain("info [useDesktopUpdate] critico, aplicando automaticamente");
    expect(deps.install).toHaveBeenCalledWith(4, 9);
    expect(deps.restart).toHaveBeenCalled();
  });

  it("returns to the initial state when there is no update", async () => {
    const { flow, lines, state } = setup({ check: async () => null });
    await flow.checkAndDownload();
    expect(state()).toEqual(initialUpdateState);
    expect(lines.at(-1)).toBe("info [useDesktopUpdate] check() retornou null (sem update)");
  });

  it("keeps progress at 0 without a length, then 1 at the end", async () => {
    const { flow, history } = setup({}, [
      { event: "Started", data: { contentLength: null } },
      { event: "Progress", data: { chunkLength: 10 } },
      { event: "Finished" },
    ]);
    await flow.checkAndDownload();
    expect(history.map((s) => s.progress)).toEqual([0, 0, 1]);
  });

  it.each([
    ["check", { check: async () => Promise.reject("Could not fetch a valid release JSON from the remote") }],
    ["download", { download: async () => Promise.reject("the signature does not match the downloaded file") }],
    ["critical install", { isCritical: async () => true, install: async () => Promise.reject(new Error("Failed to move the new app into place")) }],
  ])("a failing %s ends in error with the text, logged at Error", async (_step, overrides: Partial<UpdateFlowDeps>) => {
    const { flow, lines, state } = setup(overrides);
    await flow.checkAndDownload();
    expect(state().status).toBe("error");
    expect(state().error).toMatch(/remote|signature|into place/);
    expect(lines.at(-1)).toBe(`error [useDesktopUpdate] erro no checkAndDownload: ${state().error}`);
  });

  it("counts a failing criticality request as not critical", async () => {
    const { flow, state } = setup({ isCritical: async () => Promise.reject(new Error("offline")) });
    await flow.checkAndDownload();
    expect(state()).toMatchObject({ status: "ready", isCritical: false });
  });

  it("does nothing while a download is under way, and runs again after an error", async () => {
    let finish: (rid: number) => void = () => {};
    const { flow, deps, lines, state } = setup({ download: vi.fn(() => new Promise<number>((resolve) => (finish = resolve))) });
    const first = flow.checkAndDownload();
    await vi.waitFor(() => expect(state().status).toBe("downloading"));
    await flow.checkAndDownload();
    expect(lines.at(-1)).toBe("info [useDesktopUpdate] status atual e downloading, abortando");
    expect(deps.check).toHaveBeenCalledTimes(1);
    finish(9);
    await first;
    await flow.checkAndDownload();
    expect(lines.at(-1)).toBe("info [useDesktopUpdate] status atual e ready, abortando");

    const failing = setup({ check: async () => Promise.reject("offline") });
    await failing.flow.checkAndDownload();
    await failing.flow.checkAndDownload();
    expect(failing.lines.filter((line) => line.endsWith("chamando check()"))).toHaveLength(2);
  });

  it("a run that starts while another is still checking does nothing: one download", async () => {
    let answer: (update: UpdateDescription | null) => void = () => {};
    const { flow, deps, lines } = setup({ check: vi.fn(() => new Promise<UpdateDescription | null>((resolve) => (answer = resolve))) });
    const first = flow.checkAndDownload();
    await vi.waitFor(() => expect(deps.check).toHaveBeenCalledTimes(1));
    await flow.checkAndDownload();
    expect(lines.at(-1)).toBe("info [useDesktopUpdate] status atual e checking, abortando");
    answer(found);
    await first;
    expect(deps.check).toHaveBeenCalledTimes(1);
    expect(deps.download).toHaveBeenCalledTimes(1);
  });

  it("stops outside the desktop shell after its first line", async () => {
    const { flow, deps, lines, state } = setup({ inDesktop: () => false });
    await flow.checkAndDownload();
    expect(lines).toEqual(["info [useDesktopUpdate] checkAndDownload chamado"]);
    expect(deps.check).not.toHaveBeenCalled();
    expect(state()).toEqual(initialUpdateState);
  });

  it("a failed apply ends in error without a log line", async () => {
    const { flow, lines, state } = setup({ install: async () => Promise.reject("Failed to move the new app into place") });
    await flow.checkAndDownload();
    const logged = lines.length;
    await flow.apply();
    expect(state()).toMatchObject({ status: "error", error: "Failed to move the new app into place" });
    expect(lines).toHaveLength(logged);
  });
});
