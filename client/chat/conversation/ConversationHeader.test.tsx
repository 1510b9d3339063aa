import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ENTERPRISE, fakeAuth, fakeEnterprise, serviceAnswers, USER } from "../../enterprise/testHarness";
import type { ChatDetail } from "../chatRecords";
import { fakeChatRegistry } from "../chatTestHarness";
import { ConversationHeader } from "./ConversationHeader";
import { renderConversationPart } from "./conversationTestHarness";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const person = (id: number, name: string, role: string, extra: Record<string, unknown> = {}) => ({ user: { id, name, email: `${name.toLowerCase()}@zibo.test`, ...extra }, role });
const CHANNEL: ChatDetail = {
  id: 9,
  kind: "channel",
  name: "geral",
  participants: [
    person(USER.id, "Ana", "member"),
    person(2, "Bruno", "owner", { about: '<img src=x onerror="alert(1)"> Cuido das vendas.' }),
    person(3, "Carla", "admin"),
    person(4, "Davi", "member"),
    person(5, "Eva", "member"),
  ],
};
const WITH_BRUNO = { id: 70, kind: "direct", name: "Bruno", user: { id: 2, name: "Bruno" } };

function renderHeader(chat: ChatDetail = CHANNEL, options: Parameters<typeof renderConversationPart>[1] = {}) {
  return renderConversationPart(<ConversationHeader chat={chat} isFavorite={false} onToggleFavorite={() => {}} />, {
    registry: fakeChatRegistry([WITH_BRUNO]),
    enterprise: { ...fakeEnterprise(), onlineUsers: [{ id: "3", info: {} }] },
    ...options,
  });
}

const rowOf = (name: string) => screen.getAllByTestId("participant-row").find((row) => row.textContent?.includes(name))!;

beforeEach(() => serviceAnswers({ [`GET /enterprise/all-users/${ENTERPRISE.id}`]: { users: [] } }));
afterEach(() => {
  vi.restoreAllMocks();
  Object.values(toast).forEach((spy) => spy.mockReset());
});

describe("participants", () => {
  it("stack the first three, list everyone with their role, and message anyone but oneself", async () => {
    const user = userEvent.setup();
    renderHeader();
    const stack = screen.getByTestId("participants-open");
    expect(stack).toHaveTextContent("+2");
    await user.click(stack);
    const rows = await screen.findAllByTestId("participant-row");
    expect(rows.map((row) => row.textContent)).toEqual([
      expect.stringMatching(/^A.*Ana \(você\)Membro$/),
      expect.stringMatching(/Bruno.*Proprietário.*Mensagem$/),
      expect.stringMatching(/Carla.*Administrador.*Mensagem$/),
      expect.stringMatching(/Davi.*Membro.*Mensagem$/),
      expect.stringMatching(/Eva.*Membro.*Mensagem$/),
    ]);
    expect(within(rowOf("Ana")).queryByRole("button", { name: "Mensagem" })).toBeNull();
    expect(within(rowOf("Carla")).getByText("C").parentElement?.parentElement?.querySelector("[data-presence]")).toHaveAttribute("data-presence", "online");
    expect(within(rowOf("Davi")).getByText("D").parentElement?.parentElement?.querySelector("[data-presence]")).toHaveAttribute("data-presence", "offline");

    await user.click(within(rowOf("Bruno")).getByRole("button", { name: "Mensagem" }));
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/70/messages`);
  });

  it("are not stacked in a direct chat", () => {
    renderHeader({ ...WITH_BRUNO, participants: CHANNEL.participants });
    expect(screen.queryByTestId("participants-open")).toBeNull();
  });
});

describe("profile panel", () => {
  it("opens from a participant row with presence, contact and about shown as text", async () => {
    const user = userEvent.setup();
    renderHeader();
    await user.click(screen.getByTestId("participants-open"));
    await user.click(within(await screen.findByText("Bruno").then((n) => n.closest("[data-testid=participant-row]") as HTMLElement)).getByText("Bruno"));
    const panel = await screen.findByTestId("profile-panel");
    expect(within(panel).getByText("Perfil")).toBeInTheDocument();
    expect(within(panel).getByTestId("profile-name")).toHaveTextContent("Bruno");
    expect(within(panel).getByText("Proprietário")).toBeInTheDocument();
    expect(within(panel).getByTestId("profile-presence")).toHaveTextContent("Offline");
    expect(within(panel).getByRole("link", { name: "bruno@zibo.test" })).toHaveAttribute("href", "mailto:bruno@zibo.test");
    expect(within(panel).getByText('<img src=x onerror="alert(1)"> Cuido das vendas.')).toBeInTheDocument();
    expect(panel.querySelector("img[src=x]")).toBeNull();

    await user.click(within(panel).getByRole("button", { name: "Mensagem" }));
    expect(screen.queryByTestId("profile-panel")).toBeNull();
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/70/messages`);
  });

  it("shows the signed-in user as active, without a message button", async () => {
    const user = userEvent.setup();
    renderHeader();
    await user.click(screen.getByTestId("participants-open"));
    await user.click(within(rowOf("Ana")).getByText("Ana"));
    const panel = await screen.findByTestId("profile-panel");
    expect(within(panel).getByTestId("profile-presence")).toHaveTextContent("Ativo");
    expect(within(panel).queryByRole("button", { name: "Mensagem" })).toBeNull();
  });
});

describe("menu", () => {
  const menuItems = async () => {
    await userEvent.setup().click(screen.getByTestId("conversation-menu"));
    return (await screen.findAllByRole("menuitem")).map((item) => item.textContent?.trim());
  };

  it.each([
    { case: "a member of a channel", role: "member", enterpriseRole: "member", items: ["Copy link", "Sair do canal"] },
    { case: "a channel admin", role: "admin", enterpriseRole: "member", items: ["Copy link", "Configurações", "Sair do canal"] },
    { case: "the channel's owner", role: "owner", enterpriseRole: "member", items: ["Copy link", "Configurações"] },
    { case: "an enterprise admin who is a member here", role: "member", enterpriseRole: "admin", items: ["Copy link", "Configurações", "Sair do canal"] },
    { case: "an enterprise manager", role: "member", enterpriseRole: "manager", items: ["Copy link", "Configurações", "Sair do canal"] },
  ])("offers $case: $items", async ({ role, enterpriseRole, items }) => {
    const chat = { ...CHANNEL, participants: [person(USER.id, "Ana", role), ...CHANNEL.participants!.slice(1)] };
    // Someone else owns the enterprise.
    const enterprise = { ...fakeEnterprise({ ...ENTERPRISE, user_id: 99 }), onlineUsers: [] };
    renderHeader(chat, { auth: { ...fakeAuth(), role: enterpriseRole }, enterprise });
    expect(await menuItems()).toEqual(items);
  });

  it("has nothing for a direct chat", () => {
    renderHeader({ ...WITH_BRUNO, participants: [] });
    expect(screen.queryByTestId("conversation-menu")).toBeNull();
  });

  it("copies the chat's address as text", async () => {
    const user = userEvent.setup();
    renderHeader();
    await user.click(screen.getByTestId("conversation-menu"));
    await user.click(await screen.findByRole("menuitem", { name: "Copy link" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Link copied!", { duration: 2_000 }));
    expect(await navigator.clipboard.readText()).toBe(`${window.location.origin}/c/${ENTERPRISE.uuid}/chat/9/messages`);
  });
});
