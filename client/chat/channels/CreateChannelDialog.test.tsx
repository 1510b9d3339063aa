import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, serviceAnswers } from "../../enterprise/testHarness";
import { renderChatPage } from "../chatTestHarness";
import CreateChannelDialog from "./CreateChannelDialog";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const people = { users: [{ user: { id: 1, name: "Ana" } }, { user: { id: 3, name: "Carla", email: "membro@zibo.test" } }] };

describe("CreateChannelDialog", () => {
  beforeEach(() => vi.restoreAllMocks());

  it("cuts the name at 30 characters and refuses a name of spaces", async () => {
    serviceAnswers({ "GET /enterprise/all-users/5": people });
    renderChatPage(<CreateChannelDialog onClose={() => {}} />, { path: "/", route: "/" });
    const name = screen.getByLabelText("Nome");
    const create = screen.getByRole("button", { name: "Criar canal" });
    await userEvent.type(name, "   ");
    expect(create).toBeDisabled();
    await userEvent.clear(name);
    await userEvent.type(name, "x".repeat(31));
    expect(name).toHaveValue("x".repeat(30));
    expect(screen.getByTestId("channel-name-counter")).toHaveTextContent("30/30");
    expect(create).toBeEnabled();
  });

  it("creates a private channel with its members and opens it", async () => {
    const calls = serviceAnswers({ "GET /enterprise/all-users/5": people, "POST /chats/channels": { data: { id: 42 } } });
    const onClose = vi.fn();
    const { registry } = renderChatPage(<CreateChannelDialog onClose={onClose} />, { path: "/", route: "/" });
    await userEvent.type(screen.getByLabelText("Nome"), " diretoria ");
    await userEvent.click(screen.getByRole("radio", { name: /Privado/ }));
    // The signed-in user is not offered.
    expect(screen.queryByRole("checkbox", { name: /Ana/ })).toBeNull();
    await userEvent.click(await screen.findByRole("checkbox", { name: /Carla/ }));
    await userEvent.click(screen.getByRole("button", { name: "Criar canal" }));

    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Canal criado"));
    const form = calls.find((call) => call.path === "/chats/channels")?.body as FormData;
    expect(form.get("name")).toBe("diretoria");
    expect(form.get("visibility")).toBe("private");
    expect(form.getAll("members[]")).toEqual(["3"]);
    expect(form.get("color")).toMatch(/^#[0-9a-f]{6}$/);
    expect(onClose).toHaveBeenCalled();
    expect(registry.updateChat).toHaveBeenCalledWith({ id: 42 });
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/42/messages`);
  });

  it("shows the service's reason when creation fails", async () => {
    serviceAnswers({ "GET /enterprise/all-users/5": people, "POST /chats/channels": answered(422, { message: "Já existe um canal com este nome." }) });
    renderChatPage(<CreateChannelDialog onClose={() => {}} />, { path: "/", route: "/" });
    await userEvent.type(screen.getByLabelText("Nome"), "geral{Enter}");
    await waitFor(() => expect(toast.error).toHaveBeenCalledWith("Já existe um canal com este nome."));
  });
});
