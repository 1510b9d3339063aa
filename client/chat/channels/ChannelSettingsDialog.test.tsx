import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { answered, serviceAnswers } from "../../enterprise/testHarness";
import type { ChatDetail } from "../chatRecords";
import { renderChatPage } from "../chatTestHarness";
import ChannelSettingsDialog from "./ChannelSettingsDialog";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const channel: ChatDetail = {
  id: 7,
  kind: "channel",
  name: "diretoria",
  description: null,
  settings: { only_admins_can_post: false, visibility: "private" },
  participants: [
    { user: { id: 1, name: "Ana" }, role: "owner" },
    { user: { id: 3, name: "Carla" }, role: "member" },
  ],
};

function open(routes: Record<string, unknown>) {
  const calls = serviceAnswers({ "GET /chats/7": { data: channel }, "GET /enterprise/all-users/5": { users: [] }, ...routes });
  const rendered = renderChatPage(<ChannelSettingsDialog chatId={7} onClose={() => {}} />, { path: "/", route: "/" });
  return { calls, ...rendered };
}

describe("ChannelSettingsDialog", () => {
  beforeEach(() => vi.restoreAllMocks());

  it("puts the visibility back and says so when the service refuses the change", async () => {
    const { calls } = open({ "PATCH /chats/7/settings": answered(403, { message: "" }) });
    const publicChoice = await screen.findByRole("radio", { name: /Público/ });
    await userEvent.click(publicChoice);
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Erro ao alterar visibilidade"));
    expect(screen.getByRole("radio", { name: /Privado/ })).toBeChecked();
    // Only the changed field is sent.
    expect(calls.find((call) => call.method === "PATCH")?.body).toEqual({ visibility: "public" });
  });

  it("saves the name on Enter and leaves it alone on Escape", async () => {
    const { calls, registry } = open({ "PATCH /chats/7": { data: { ...channel, name: "gestão" } } });
    const name = await screen.findByTestId("channel-name-input");
    await userEvent.clear(name);
    await userEvent.type(name, "rascunho");
    fireEvent.keyDown(name, { key: "Escape" });
    expect(name).toHaveValue("diretoria");
    expect(calls.some((call) => call.method === "PATCH")).toBe(false);

    await userEvent.clear(name);
    await userEvent.type(name, "  gestão {Enter}");
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Nome atualizado"));
    expect(calls.find((call) => call.method === "PATCH")?.body).toEqual({ name: "gestão" });
    expect(registry.updateChat).toHaveBeenCalledWith({ id: 7, name: "gestão" });
  });

  it("restores the old name when renaming fails", async () => {
    open({ "PATCH /chats/7": answered(422, { message: "Já existe um canal com este nome." }) });
    const name = await screen.findByTestId("channel-name-input");
    await userEvent.clear(name);
    await userEvent.type(name, "geral{Enter}");
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Erro ao salvar nome"));
    expect(name).toHaveValue("diretoria");
  });

  it("lists members with their roles and lets the owner promote one", async () => {
    const { calls } = open({ "PATCH /chats/7/members/3/role": { data: { participant: { user: { id: 3, name: "Carla" }, role: "admin" } } } });
    await userEvent.click(await screen.findByRole("tab", { name: "Membros" }));
    const rows = await screen.findAllByTestId("channel-member");
    expect(rows.map((row) => row.textContent)).toEqual([expect.stringContaining("Ana (você)"), expect.stringContaining("Carla")]);
    expect(rows[0]).toHaveTextContent("Dono");
    expect(rows[0]).not.toHaveTextContent("Promover a admin");
    await userEvent.click(screen.getByRole("button", { name: "Promover a admin" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Promovido a admin"));
    expect(calls.find((call) => call.method === "PATCH")?.body).toEqual({ role: "admin" });
    expect(await screen.findByRole("button", { name: "Rebaixar a membro" })).toBeInTheDocument();
  });
});
