import { fireEvent, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { EnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ENTERPRISE, fakeEnterprise } from "../../enterprise/testHarness";
import type { Message } from "./messageRecords";
import { MessageGroup, type MessageActions } from "./MessageGroup";

const message: Message = { id: 7, author: { id: 2, name: "Bruno" }, content: { text: "Deploy feito" }, sent_at: new Date().toISOString() };

function actionsWith(overrides: Partial<MessageActions> = {}): MessageActions {
  return {
    ownUserId: "1",
    names: new Map(),
    now: new Date(),
    canChange: () => false,
    editingId: null,
    highlightedId: null,
    onReply: vi.fn(),
    onForward: vi.fn(),
    onStartEdit: vi.fn(),
    onEndEdit: vi.fn(),
    onSaveEdit: vi.fn(async () => true),
    onDelete: vi.fn(),
    onReact: vi.fn(),
    onRetry: vi.fn(),
    onDiscard: vi.fn(),
    onJump: vi.fn(),
    ...overrides,
  };
}

beforeEach(() => localStorage.clear());

describe("reactions", () => {
  it("come from the emoji picker, which leaves out the hidden emoji", async () => {
    const actions = actionsWith();
    render(<MessageGroup messages={[message]} actions={actions} />);
    await userEvent.setup().click(screen.getByRole("button", { name: "Mais reações" }));
    const picker = await screen.findByTestId("emoji-picker");
    await within(picker).findByRole("region", { name: "Sorrisos" });
    const search = within(picker).getByRole("searchbox", { name: "Buscar" });
    const found = (query: string) => {
      fireEvent.change(search, { target: { value: query } });
      return within(picker).queryAllByRole("button").map((b) => b.textContent);
    };
    for (const [query, hidden] of [["poo", "💩"], ["knife", "🔪"], ["middle finger", "🖕"], ["skull", "☠️"], ["bomb", "💣"], ["lungs", "🫁"]] as const)
      expect(found(query), query).not.toContain(hidden);

    expect(found("party popper")).toContain("🎉");
    fireEvent.click(within(picker).getByRole("button", { name: "cone de festa" }));
    expect(actions.onReact).toHaveBeenCalledWith(message, "🎉");
    expect(screen.queryByTestId("emoji-picker")).toBeNull();
  });
});

describe("a webhook's message", () => {
  it("stands under the enterprise with its time, its text markup drawn", () => {
    const sentAt = new Date();
    sentAt.setHours(9, 5, 0, 0);
    const webhook: Message = {
      id: 8,
      content: { text: "", webhook: { title: "Deploy", message: "Versão **1.2** publicada em `prod`", status: "success" } },
      sent_at: sentAt.toISOString(),
    };
    render(
      <EnterpriseContext.Provider value={fakeEnterprise()}>
        <MessageGroup messages={[webhook]} actions={actionsWith({ now: sentAt })} />
      </EnterpriseContext.Provider>,
    );
    expect(screen.getByText(ENTERPRISE.name!)).toBeInTheDocument();
    expect(screen.getByTestId("webhook-time")).toHaveTextContent("09:05");
    const card = screen.getByTestId("webhook-card");
    expect(within(card).getByText("1.2").tagName).toBe("STRONG");
    expect(within(card).getByText("prod").tagName).toBe("CODE");
    expect(card).not.toHaveTextContent("**");
  });
});
