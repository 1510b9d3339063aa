import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered, serviceAnswers, USER } from "../../enterprise/testHarness";
import { InLanguage } from "../../shared/translationHarness";
import { fakeChatRegistry, renderChatPage } from "../chatTestHarness";
import { draftKey } from "../composer/draftStore";
import ScheduledPage from "./ScheduledPage";
import { SCHEDULED_EVENT } from "./useScheduledMessages";

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const registry = () =>
  fakeChatRegistry([
    { id: 9, kind: "channel", name: "geral" },
    { id: 10, kind: "channel", name: "vendas" },
  ]);
const inAnHour = new Date(Date.now() + 3_600_000).toISOString();
const anHourAgo = new Date(Date.now() - 3_600_000).toISOString();

function renderAll(tab: string, language: "pt-BR" | "en" = "pt-BR") {
  return renderChatPage(
    <InLanguage language={language}>
      <ScheduledPage />
    </InLanguage>,
    { path: `/chat/scheduled?tab=${tab}`, route: "/chat/scheduled", registry: registry() },
  );
}

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
  toast.error.mockReset();
  toast.success.mockReset();
});

describe("the lists of every chat", () => {
  it("ask each chat in turn when the whole list fails, and count a failing chat as having none", async () => {
    const calls = serviceAnswers({
      "GET /chats/messages/scheduled": answered(500, { message: "indisponível" }),
      "GET /chats/9/messages/scheduled": { data: [{ id: 1, content: { text: "Lembrete" }, scheduled_at: inAnHour, status: "pending" }] },
      "GET /chats/10/messages/scheduled": answered(403, { message: "não" }),
    });
    renderAll("scheduled");
    const row = await screen.findByTestId("scheduled-row");
    expect(row).toHaveTextContent("geral");
    expect(row).toHaveTextContent("Lembrete");
    expect(row).toHaveTextContent(/Hoje às|Amanhã às/);
    expect(screen.getByRole("link", { name: "Programadas (1)" })).toBeInTheDocument();
    expect(calls.map((c) => c.path)).toEqual(["/chats/messages/scheduled", "/chats/9/messages/scheduled", "/chats/10/messages/scheduled"]);
  });

  it("show sent messages by day, and say when a list is empty", async () => {
    serviceAnswers({ "GET /chats/messages/scheduled": { data: [{ id: 2, chat_id: 10, content: { medias: [{}, {}] }, scheduled_at: anHourAgo, status: "sent" }] } });
    renderAll("sent");
    const list = await screen.findByTestId("sent-list");
    expect(within(list).getByTestId("sent-row")).toHaveTextContent("vendas2 arquivos");
    expect(list).toHaveTextContent(/Hoje|Ontem/);
    await userEvent.click(screen.getByRole("link", { name: "Programadas" }));
    expect(await screen.findByText("Nenhuma mensagem agendada.")).toBeInTheDocument();
  });

  it("cancel a scheduled message after asking, then reload, also when the service says it changed", async () => {
    let entries = [{ id: 7, chat_id: 9, content: { text: "Vai sair" }, scheduled_at: inAnHour }];
    const calls = serviceAnswers({
      "GET /chats/messages/scheduled": () => ({ data: entries }),
      "DELETE /chats/messages/scheduled/7": () => {
        entries = [];
        return {};
      },
    });
    const { realtime } = renderAll("scheduled");
    await userEvent.click(await screen.findByRole("button", { name: "Cancelar agendamento" }));
    expect(screen.getByText("Tem certeza que deseja cancelar esta mensagem agendada? Esta ação não pode ser desfeita.")).toBeInTheDocument();
    await userEvent.click(screen.getByRole("button", { name: "Sim, cancelar" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Mensagem agendada cancelada"));
    expect(await screen.findByText("Nenhuma mensagem agendada.")).toBeInTheDocument();

    entries = [{ id: 8, chat_id: 9, content: { text: "Nova" }, scheduled_at: inAnHour }];
    const before = calls.length;
    await act(async () => realtime.emit(`private-user.${USER.id}`, SCHEDULED_EVENT, { data: { id: 8, status: "pending" } }));
    expect(await screen.findByText("Nova")).toBeInTheDocument();
    expect(calls.length).toBeGreaterThan(before);
  });
});

describe("drafts", () => {
  it("list the enterprise's drafts, opened or deleted from the list, and recount", async () => {
    serviceAnswers({ "GET /chats/messages/scheduled": { data: [] } });
    localStorage.setItem(draftKey(5, 9), "Rascunho do geral");
    localStorage.setItem(draftKey(6, 9), "Outra empresa");
    renderAll("qualquer");
    const row = await screen.findByTestId("draft-row");
    expect(row).toHaveTextContent("geralRascunho do geral");
    expect(within(row).getByRole("link")).toHaveAttribute("href", expect.stringMatching(/\/chat\/9\/messages$/));
    expect(screen.getByRole("link", { name: "Rascunhos (1)" })).toBeInTheDocument();

    await userEvent.click(within(row).getByRole("button", { name: "Excluir rascunho" }));
    expect(toast.success).toHaveBeenCalledWith("Rascunho excluído");
    expect(await screen.findByText("Nenhum rascunho salvo.")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Rascunhos" })).toBeInTheDocument();
    expect(localStorage.getItem(draftKey(6, 9))).toBe("Outra empresa");
  });
});

describe("in English", () => {
  it("name the tabs, the rows' days and the empty lists in English", async () => {
    serviceAnswers({
      "GET /chats/messages/scheduled": {
        data: [
          { id: 1, chat_id: 9, content: { medias: [{}] }, scheduled_at: inAnHour, status: "pending" },
          { id: 2, chat_id: 10, content: { medias: [{}, {}] }, scheduled_at: anHourAgo, status: "sent" },
        ],
      },
    });
    renderAll("scheduled", "en");
    const row = await screen.findByTestId("scheduled-row");
    expect(row).toHaveTextContent("1 file");
    expect(row).toHaveTextContent(/(Today|Tomorrow) at \d\d:\d\d/);
    expect(screen.getByRole("link", { name: "Drafts" })).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Scheduled (1)" })).toBeInTheDocument();
    await userEvent.click(screen.getByRole("link", { name: "Sent" }));
    const list = await screen.findByTestId("sent-list");
    expect(list).toHaveTextContent(/Today|Yesterday/);
    expect(list).toHaveTextContent("2 files");
    await userEvent.click(screen.getByRole("link", { name: "Drafts" }));
    expect(await screen.findByText("No saved drafts.")).toBeInTheDocument();
    expect(screen.queryByText(/Rascunho|Programadas|Hoje|Ontem|arquivo/)).toBeNull();
  });
});
