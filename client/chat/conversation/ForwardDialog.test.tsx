import { render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { workService } from "../../core/api/workService";
import { EnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { answered, ENTERPRISE, fakeEnterprise, Where } from "../../enterprise/testHarness";
import { ChatContext, type ChatRegistry } from "../registry/ChatProvider";
import { ForwardDialog } from "./ForwardDialog";

const chats = {
  "1": { id: 1, kind: "channel", name: "geral" },
  "2": { id: 2, kind: "channel", name: "produto" },
  "3": { id: 3, kind: "direct", name: "Bruno Gerente" },
};

function renderDialog(onClose = vi.fn()) {
  render(
    <MemoryRouter initialEntries={["/here"]}>
      <EnterpriseContext.Provider value={fakeEnterprise()}>
        <ChatContext.Provider value={{ chats } as unknown as ChatRegistry}>
          <Routes>
            <Route path="/here" element={<ForwardDialog message={{ id: 40, content: { text: "Protótipo" } }} onClose={onClose} />} />
            <Route path="*" element={<Where />} />
          </Routes>
        </ChatContext.Provider>
      </EnterpriseContext.Provider>
    </MemoryRouter>,
  );
  return onClose;
}

afterEach(() => vi.restoreAllMocks());

describe("forwarding", () => {
  it("sends to every chosen chat with the comment, and filters chats by name", async () => {
    const sent = vi.spyOn(workService, "postMultipart").mockResolvedValue({ data: {} } as never);
    const onClose = renderDialog();
    const user = userEvent.setup();
    await user.type(screen.getByRole("searchbox", { name: "Buscar chat" }), "zzz");
    expect(screen.getByText("Nenhum chat encontrado")).toBeInTheDocument();
    await user.clear(screen.getByRole("searchbox", { name: "Buscar chat" }));
    await user.click(screen.getByRole("checkbox", { name: "# geral" }));
    await user.click(screen.getByRole("checkbox", { name: "Bruno Gerente" }));
    await user.type(screen.getByRole("textbox", { name: "Adicionar comentário (opcional)" }), "Olhem isso");
    await user.click(screen.getByRole("button", { name: "Encaminhar (2)" }));

    await waitFor(() => expect(onClose).toHaveBeenCalled());
    const [path, form] = sent.mock.calls[0]! as [string, FormData];
    expect(path).toBe("/chats/messages/40/forward");
    expect(form.getAll("chat_ids[]")).toEqual(["1", "3"]);
    expect(form.get("content[text]")).toBe("Olhem isso");
  });

  it("opens the chat when exactly one was chosen, and keeps the dialog with the service's reason on failure", async () => {
    const sent = vi.spyOn(workService, "postMultipart").mockRejectedValueOnce(answered(403, { message: "Apenas admins podem enviar mensagens neste canal" }));
    sent.mockResolvedValueOnce({ data: {} } as never);
    const onClose = renderDialog();
    const user = userEvent.setup();
    await user.click(screen.getByRole("checkbox", { name: "# produto" }));
    await user.click(screen.getByRole("button", { name: "Encaminhar (1)" }));
    await waitFor(() => expect(sent).toHaveBeenCalledTimes(1));
    expect(onClose).not.toHaveBeenCalled();
    await user.click(screen.getByRole("button", { name: "Encaminhar (1)" }));
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/2/messages`));
  });
});
