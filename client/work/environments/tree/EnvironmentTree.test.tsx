import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { Route } from "react-router";
import { toast } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { EnvironmentContext, type EnvironmentHolder } from "../../../core/holders/EnvironmentProvider";
import { FolderProvider } from "../../../core/holders/FolderProvider";
import { answered, ENTERPRISE, renderPage, serviceAnswers, USER, Where } from "../../../enterprise/testHarness";
import { InLanguage } from "../../../shared/translationHarness";
import type { FolderTree } from "../environmentRecords";
import { FolderPage } from "../pages/FolderPage";
import { EnvironmentTree } from "./EnvironmentTree";
import { A, A1, B, env, fixtureTree } from "./treeFixture";

const HOME = `/c/${ENTERPRISE.uuid}`;
const MEMORY_KEY = `layout_nav_v1_${USER.id}_${ENTERPRISE.id}`;

function fakeHolder(): EnvironmentHolder {
  return {
    environment: null,
    setEnvironment: vi.fn(),
    handleEnvironmentChange: vi.fn(),
    refreshEnvironment: vi.fn(async () => {}),
    isRouteEnvironmentResolving: false,
    updateFieldVisibility: vi.fn(),
    isDirty: false,
    setIsDirty: vi.fn(),
    isChatOpen: false,
    setChatOpen: vi.fn(),
    canManageEnvironment: false,
    hasMinPermission: () => false,
    hasPermission: () => false,
  };
}

/** The tree (or a folder's page) at `path`, its service answering from `routes` and GET /folder from `tree`. */
function show(options: { path?: string; tree?: FolderTree | (() => unknown); routes?: Record<string, unknown>; folderPage?: boolean } = {}) {
  const holder = fakeHolder();
  const calls = serviceAnswers({ "GET /folder": options.tree ?? fixtureTree(), "PUT /folder/sidebar-style": {}, ...options.routes });
  const page = (
    <InLanguage language="pt-BR">
      <FolderProvider>
        <EnvironmentContext.Provider value={holder}>{options.folderPage ? <FolderPage /> : <EnvironmentTree variant="sidebar" />}</EnvironmentContext.Provider>
      </FolderProvider>
    </InLanguage>
  );
  const rendered = renderPage(page, {
    path: options.path ?? HOME,
    route: options.folderPage ? "/c/:enterprise/f/:folder_id" : "/c/:enterprise",
    extraRoutes: <Route path="/c/:enterprise/e/*" element={<>{page}<Where /></>} />,
  });
  return { ...rendered, calls, holder };
}

const list = () => within(screen.getByTestId("environment-tree-list"));
const shownNames = () => list().queryAllByTestId(/^(folder|environment)-name$/).map((node) => node.textContent);
const folderButton = (name: string) => list().getByRole("button", { name: new RegExp(`^${name}$`) });
const styleSaves = (calls: ReturnType<typeof serviceAnswers>) => calls.filter((call) => call.method === "PUT" && call.path === "/folder/sidebar-style");

beforeEach(() => {
  localStorage.clear();
  // The rows are virtualised: jsdom lays nothing out, so the list gets a window's height.
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(800);
});
afterEach(() => vi.restoreAllMocks());

describe("the sidebar's environment tree", () => {
  it("shows folders and environments in their stored order, favourites apart, names as text", async () => {
    const tree = fixtureTree();
    tree.environments[1]!.name = "<b>Vendas</b>";
    show({ tree });
    expect(await screen.findByText("Ambiente 20", { selector: "[data-testid=environment-favorites] *" })).toBeInTheDocument();
    // B is open and holds 20; A is closed; root environments 41 (named as markup) then 40.
    expect(shownNames()).toEqual(["B", "Ambiente 20", "A", "<b>Vendas</b>", "Ambiente 40"]);
    expect(document.querySelector("b")).toBeNull();
  });

  it("says when it is loading, when nothing is there, and offers to read again after a failure", async () => {
    let answer: (value: unknown) => void = () => {};
    const firstAnswer = new Promise((resolve) => (answer = resolve));
    show({ tree: () => firstAnswer });
    expect(screen.getByRole("status")).toHaveTextContent("Carregando ambientes...");
    await act(async () => answer(answered(500, {})));
    // The query cache retries once before it gives up.
    expect(await screen.findByRole("alert", {}, { timeout: 3000 })).toHaveTextContent("Não foi possível carregar os ambientes.");
    serviceAnswers({ "GET /folder": { folders: [], environments: [], favorite_environments: [], sidebar_style: [] } });
    await userEvent.click(screen.getByRole("button", { name: "Tentar novamente" }));
    expect(await screen.findByText("Nenhum ambiente ainda.")).toBeInTheDocument();
  });

  it("opens and closes a folder, saving its state at once and remembering it", async () => {
    const { calls } = show();
    await userEvent.click(await screen.findByRole("button", { name: "A" }));
    expect(shownNames()).toEqual(["B", "Ambiente 20", "A", "A1", "Ambiente 11", "Ambiente 10", "Ambiente 41", "Ambiente 40"]);
    expect(folderButton("A")).toHaveAttribute("aria-expanded", "true");
    await waitFor(() => expect(styleSaves(calls)).toHaveLength(1));
    expect(styleSaves(calls)[0]!.body).toEqual({ sidebar_style: expect.objectContaining({ folder_1: { position: 1, is_open: true, sort: { ambiente_11: 0 } } }) });
    expect(JSON.parse(localStorage.getItem(MEMORY_KEY)!).openFoldersById).toEqual({ [A]: true });
  });

  it("puts a folder back as it was when its open state cannot be saved", async () => {
    const error = vi.spyOn(toast, "error");
    show({ routes: { "PUT /folder/sidebar-style": answered(500, {}) } });
    await userEvent.click(await screen.findByRole("button", { name: "B" }));
    await waitFor(() => expect(error).toHaveBeenCalled());
    expect(folderButton("B")).toHaveAttribute("aria-expanded", "true");
    expect(shownNames()).toContain("Ambiente 20");
  });

  it.each<[string, Record<string, string>, string]>([
    ["its remembered view", { "uuid-40": "list" }, `${HOME}/e/uuid-40/list`],
    ["the board without one", {}, `${HOME}/e/uuid-40/k`],
  ])("opens an environment at %s and hands it to the environment holder", async (_, views, path) => {
    localStorage.setItem(MEMORY_KEY, JSON.stringify({ version: 1, lastMainRoute: `${HOME}/notes`, lastEnvironmentViewByEnvUuid: views }));
    const { holder } = show();
    await userEvent.click(await screen.findByRole("link", { name: "Ambiente 40" }));
    expect(screen.getByTestId("where")).toHaveTextContent(path);
    expect(holder.handleEnvironmentChange).toHaveBeenCalledWith(expect.objectContaining({ id: 40 }));
    expect(list().getByRole("link", { name: "Ambiente 40" })).toHaveAttribute("aria-current", "page");
  });

  it("shows an environment still being created without opening it", async () => {
    const tree = fixtureTree();
    tree.environments.push(env(-5, { uuid: "temp-uuid", name: "Novo" }));
    show({ tree });
    expect(await screen.findByText("Novo")).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Novo" })).toBeNull();
  });
});

describe("the folder menu", () => {
  it("renames a folder at once and sends its name with its parent and emoji", async () => {
    const { calls } = show({ routes: { "PUT /folder/2": {} } });
    await userEvent.click(await screen.findByRole("button", { name: "Opções da pasta B" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Renomear" }));
    const input = screen.getByRole("textbox", { name: "Nome" });
    await userEvent.clear(input);
    await userEvent.type(input, "Comercial{Enter}");
    expect(folderButton("Comercial")).toBeInTheDocument();
    await waitFor(() => expect(calls.find((call) => call.method === "PUT" && call.path === "/folder/2")?.body).toEqual({ name: "Comercial", parent_id: null, emoji: null }));
  });

  it("moves a folder into another, saving its parent and then the order, and says so", async () => {
    const success = vi.spyOn(toast, "success");
    const { calls } = show({ routes: { "GET /folder/move-folder-to-folder": {} } });
    await userEvent.click(await screen.findByRole("button", { name: "Opções da pasta A" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Mover para pasta" }));
    const choices = screen.getByRole("listbox", { name: "Pasta de destino" });
    // Neither the folder itself nor its subfolder is offered.
    expect(within(choices).getAllByRole("option").map((option) => option.textContent?.trim())).toEqual(["Sem pasta", "B"]);
    await userEvent.selectOptions(choices, String(B));
    await userEvent.click(screen.getByRole("button", { name: "Salvar" }));
    await waitFor(() => expect(success).toHaveBeenCalledWith("Pasta movida"));
    const move = calls.findIndex((call) => call.path === "/folder/move-folder-to-folder");
    expect(calls[move]?.body).toEqual({ params: { folder_id: A, folder_to_id: B } });
    expect(calls.findIndex((call) => call.path === "/folder/sidebar-style")).toBeGreaterThan(move);
  });

  it("puts the tree back exactly and says so when the service refuses a move", async () => {
    const error = vi.spyOn(toast, "error");
    show({ routes: { "GET /folder/move-folder-to-folder": answered(403, { message: "não" }) } });
    await userEvent.click(await screen.findByRole("button", { name: "Opções da pasta B" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Mover para pasta" }));
    await userEvent.selectOptions(screen.getByRole("listbox", { name: "Pasta de destino" }), String(A1));
    await userEvent.click(screen.getByRole("button", { name: "Salvar" }));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Erro ao mover pasta"));
    expect(shownNames().slice(0, 3)).toEqual(["B", "Ambiente 20", "A"]);
  });

  it("opens the creation dialog for a subfolder of the folder", async () => {
    show();
    await userEvent.click(await screen.findByRole("button", { name: "Opções da pasta B" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Nova subpasta" }));
    const dialog = await screen.findByRole("dialog", { name: "Register environments or folders" });
    expect(within(dialog).getByRole("radio", { name: "Create empty folder" })).toHaveAttribute("aria-checked", "true");
    expect(within(dialog).getByRole("combobox", { name: "Pasta" })).toHaveValue(String(B));
  });
});

describe("an environment's menu", () => {
  it("moves it to the end of another folder, and on a refusal puts it back and reads the tree again", async () => {
    const error = vi.spyOn(toast, "error");
    const { calls } = show({ routes: { "POST /folder/move-item": answered(500, {}) } });
    await userEvent.click(await screen.findByRole("button", { name: "Opções do ambiente Ambiente 40" }));
    await userEvent.click(screen.getByRole("menuitem", { name: "Mover para pasta" }));
    await userEvent.selectOptions(screen.getByRole("listbox", { name: "Pasta de destino" }), String(B));
    await userEvent.click(screen.getByRole("button", { name: "Salvar" }));
    await waitFor(() => expect(error).toHaveBeenCalledWith("Erro ao mover item"));
    expect(calls.find((call) => call.path === "/folder/move-item")?.body).toEqual({ item_type: "environment", item_id: 40, target_folder_id: B, position: 1 });
    expect(shownNames()).toEqual(["B", "Ambiente 20", "A", "Ambiente 41", "Ambiente 40"]);
    await waitFor(() => expect(calls.filter((call) => call.method === "GET" && call.path === "/folder")).toHaveLength(2));
  });
});

describe("a folder's page", () => {
  it("shows that folder's content from the same tree, and says when the folder is not there", async () => {
    show({ path: `${HOME}/f/${A}`, folderPage: true, tree: fixtureTree({ folder_1: { is_open: false }, folder_3: { is_open: true } }) });
    expect(await screen.findByRole("heading", { name: "A" })).toBeInTheDocument();
    expect(shownNames()).toEqual(["A1", "Ambiente 30", "Ambiente 10", "Ambiente 11"]);
    expect(JSON.parse(localStorage.getItem("selectedFolder")!)).toMatchObject({ id: A, name: "A" });
  });

  it("says when the folder is not in the tree", async () => {
    show({ path: `${HOME}/f/999`, folderPage: true });
    expect(await screen.findByTestId("folder-not-found")).toBeInTheDocument();
  });
});
