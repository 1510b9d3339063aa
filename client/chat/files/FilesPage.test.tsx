import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { serviceAnswers } from "../../enterprise/testHarness";
import { renderChatPage } from "../chatTestHarness";
import FilesPage from "./FilesPage";

const image = (i: number) => ({ id: i, url: `https://files.test/foto${i}.png`, name: `foto${i}.png`, type: "image/png", kind: "image" });
const report = { id: 50, url: "https://files.test/r.pdf", name: "relatorio.pdf", size: 2048, type: "application/pdf", kind: "file", message: { id: 1, sender: { name: "Bruno" }, created_at: "2025-03-04T13:00:00Z" } };

afterEach(() => vi.restoreAllMocks());

function renderFiles() {
  return renderChatPage(<FilesPage />, { path: "/chat/9/files", route: "/chat/:chat_id/files" });
}

describe("the files tab", () => {
  it("shows six photos until 'Ver tudo', documents with sender and day, and loads every page", async () => {
    const calls = serviceAnswers({
      "GET /chats/9": { data: { id: 9, kind: "channel", name: "geral" } },
      "GET /chats/9/files": (config?: unknown) => {
        const page = (config as { params: { page: number } }).params.page;
        return page === 1
          ? { data: { data: [...Array.from({ length: 7 }, (_, i) => image(i + 1)), report], current_page: 1, last_page: 2 } }
          : { data: { data: [image(8)], current_page: 2, last_page: 2 } };
      },
    });
    renderFiles();
    const row = await screen.findByTestId("file-row");
    expect(row).toHaveTextContent("relatorio.pdf");
    expect(row).toHaveTextContent("2.0 KB · enviado por Bruno · em 04/03/2025");
    await waitFor(() => expect(calls.filter((c) => c.path === "/chats/9/files")).toHaveLength(2));
    expect(within(screen.getByTestId("files-grid")).getAllByRole("button")).toHaveLength(6);
    await userEvent.click(screen.getByRole("button", { name: "Ver tudo" }));
    expect(within(screen.getByTestId("files-grid")).getAllByRole("button")).toHaveLength(8);
  });

  it("says so when the chat has no files, and when a search finds none", async () => {
    const calls = serviceAnswers({
      "GET /chats/9": { data: { id: 9, kind: "channel", name: "geral" } },
      "GET /chats/9/files": { data: { data: [], current_page: 1, last_page: 1 } },
    });
    renderFiles();
    expect(await screen.findByTestId("files-empty")).toHaveTextContent("Nenhum arquivo neste chat ainda.");
    await userEvent.type(screen.getByRole("searchbox", { name: "Pesquisar arquivos" }), "contrato");
    await waitFor(() => expect(screen.getByTestId("files-empty")).toHaveTextContent('Nenhum arquivo encontrado para "contrato".'));
    const searches = calls.filter((c) => c.path === "/chats/9/files").map((c) => (c.body as { params: Record<string, unknown> }).params);
    expect(searches.at(-1)).toEqual({ per_page: 24, page: 1, search: "contrato" });
    expect(searches.some((params) => params.search === "c")).toBe(false);
  });
});
