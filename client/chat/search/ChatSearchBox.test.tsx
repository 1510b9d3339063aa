import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ENTERPRISE, serviceAnswers } from "../../enterprise/testHarness";
import type { ChatSummary } from "../chatRecords";
import { fakeChatRegistry, renderChatPage } from "../chatTestHarness";
import { ChatSearchBox } from "./ChatSearchBox";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const geral: ChatSummary = { id: 7, kind: "channel", name: "geral" };
const chats: ChatSummary[] = [geral, { id: 8, kind: "channel", name: "Gerência" }, { id: 9, kind: "direct", name: "Bruno Gerente" }, { id: 10, kind: "channel", name: "produto" }];
const settle = () => act(() => new Promise((done) => setTimeout(done, 500)));

function renderBox() {
  const calls = serviceAnswers({
    "GET /chats/search": { data: [{ id: 31, message: "Reunião (às 10h) confirmada", sender: { name: "Bruno" }, created_at: "2026-12-15T10:00:00Z" }], current_page: 1, last_page: 1, total: 1 },
  });
  renderChatPage(<ChatSearchBox chat={geral} />, { path: "/", route: "/", registry: fakeChatRegistry(chats) });
  return calls;
}

describe("ChatSearchBox", () => {
  beforeEach(() => vi.restoreAllMocks());

  it("opens and closes with Ctrl+F and Cmd+F", async () => {
    renderBox();
    fireEvent.keyDown(window, { key: "f", ctrlKey: true });
    await waitFor(() => expect(screen.getByLabelText("Buscar mensagens")).toHaveFocus());
    fireEvent.keyDown(window, { key: "f", metaKey: true });
    expect(screen.queryByLabelText("Buscar mensagens")).toBeNull();
  });

  it("sends nothing for one character, and filters chats locally after an at sign", async () => {
    const calls = renderBox();
    await userEvent.click(screen.getByTestId("chat-search-open"));
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "r");
    await settle();
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "{Backspace}@ge");
    await settle();
    expect(screen.getAllByTestId("chat-search-chat").map((row) => row.textContent)).toEqual([
      expect.stringMatching(/geralCanal$/),
      expect.stringMatching(/GerênciaCanal$/),
      expect.stringMatching(/Bruno GerenteUsuário$/),
    ]);
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "xyz");
    await settle();
    expect(screen.getByText("Nenhuma conversa encontrada")).toBeInTheDocument();
    expect(calls).toEqual([]);
  });

  it("searches the open chat from two characters and marks the match as text", async () => {
    const calls = renderBox();
    await userEvent.click(screen.getByTestId("chat-search-open"));
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "(às");
    const hit = await screen.findByTestId("chat-search-hit");
    expect(hit.querySelector("mark")?.textContent).toBe("(às");
    expect(calls).toEqual([{ method: "GET", path: "/chats/search", body: { params: { search: "(às", chat_id: 7, page: 1 } } }]);
    // The hit opens the conversation at that message.
    await userEvent.click(hit);
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/7/messages?message=31`);
  });

  it("drops the scope with Backspace in an empty box and opens the global search page on Enter", async () => {
    renderBox();
    await userEvent.click(screen.getByTestId("chat-search-open"));
    expect(screen.getByTestId("chat-search-scope")).toHaveTextContent("geral");
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "{Backspace}");
    expect(screen.queryByTestId("chat-search-scope")).toBeNull();
    await userEvent.type(screen.getByLabelText("Buscar mensagens"), "deploy{Enter}");
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/7/search?q=deploy&global=true`);
  });
});
