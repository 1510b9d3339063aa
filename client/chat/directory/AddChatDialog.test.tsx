import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { serviceAnswers } from "../../enterprise/testHarness";
import { renderChatPage } from "../chatTestHarness";
import AddChatDialog from "./AddChatDialog";

describe("AddChatDialog", () => {
  beforeEach(() => {
    vi.restoreAllMocks();
    serviceAnswers({ "GET /chats/directories": { channel: [] } });
  });

  it("leads from Adicionar canal to creating a channel, closing itself", async () => {
    const onClose = vi.fn();
    const onCreateChannel = vi.fn();
    renderChatPage(<AddChatDialog variant="channels" onClose={onClose} onCreateChannel={onCreateChannel} />, { path: "/", route: "/" });
    await userEvent.click(screen.getByRole("button", { name: "Criar canal" }));
    expect(onClose).toHaveBeenCalled();
    expect(onCreateChannel).toHaveBeenCalled();
  });

  it.each(["people", "environments", "connections"] as const)("offers no channel creation when adding %s", (variant) => {
    renderChatPage(<AddChatDialog variant={variant} onClose={() => {}} onCreateChannel={() => {}} />, { path: "/", route: "/" });
    expect(screen.queryByRole("button", { name: "Criar canal" })).toBeNull();
  });
});
