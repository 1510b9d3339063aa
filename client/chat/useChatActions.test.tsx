import { act, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, renderPage, serviceAnswers, Where } from "../enterprise/testHarness";
import type { ChatDetail, ChatListResponse, ChatPerson, ChatSummary } from "./chatRecords";
import { chatKeys } from "./chatKeys";
import { ChatProvider, useChat, type ChatRegistry } from "./registry/ChatProvider";
import { directChatWith, useChatActions } from "./useChatActions";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const direct = (id: number, name: string, userId?: number | string): ChatSummary => ({ id, kind: "direct", name, ...(userId === undefined ? {} : { user: { id: userId, name } }) });
const BRUNO = direct(7, "Bruno", 2);
const GERAL: ChatSummary = { id: 9, kind: "channel", name: "geral" };
const LIST: ChatListResponse = { directs: [BRUNO], channel: [GERAL], chats_style: { sort: {}, theme: "kept" } };
const failure = () => answered(500, { message: "falhou" });

/** A request whose answer the test gives when it wants. */
function deferred() {
  let settle!: (value: unknown) => void;
  const answer = new Promise((resolve) => (settle = resolve));
  return { answer, fail: () => settle(failure()), succeed: (value: unknown = {}) => settle(value) };
}

interface Seen {
  actions: ReturnType<typeof useChatActions>;
  registry: ChatRegistry;
}

function Probe({ seen }: { seen: { current: Seen | null } }) {
  seen.current = { actions: useChatActions(), registry: useChat() };
  return <Where />;
}

/** The real registry over a service whose chat list is `lists` in turn (the last one repeats). */
function renderActions(routes: Record<string, unknown>, lists: ChatListResponse[] = [LIST]) {
  let reads = 0;
  const calls = serviceAnswers({ "GET /chats": () => ({ data: lists[Math.min(reads++, lists.length - 1)] }), ...routes });
  const seen: { current: Seen | null } = { current: null };
  const { queryClient } = renderPage(
    <ChatProvider>
      <Probe seen={seen} />
    </ChatProvider>,
    { path: `/c/${ENTERPRISE.uuid}/chat`, route: "/c/:uuid/*" },
  );
  const now = () => seen.current!;
  const listReads = () => calls.filter((call) => call.method === "GET" && call.path === "/chats").length;
  return { calls, queryClient, now, listReads };
}

async function loaded(now: () => Seen) {
  await waitFor(() => expect(now().registry.chats["7"]).toBeDefined());
}

beforeEach(() => {
  vi.restoreAllMocks();
  Object.values(toast).forEach((spy) => spy.mockClear());
  sessionStorage.clear();
});

describe("favourites", () => {
  it("flips at once, and a refusal puts the flag back on the list and the open chat and says so", async () => {
    const request = deferred();
    const { now } = renderActions({ "POST /chats/7/favorite": () => request.answer });
    await loaded(now);
    act(() => now().registry.setCurrentChat({ ...BRUNO, is_favorite: false, participants: [] }));

    let done!: Promise<void>;
    act(() => void (done = now().actions.setFavorite(7, true)));
    expect(now().registry.chats["7"]?.is_favorite).toBe(true);
    expect(now().registry.currentChat?.is_favorite).toBe(true);

    await act(async () => {
      request.fail();
      await done;
    });
    expect(now().registry.chats["7"]?.is_favorite).toBe(false);
    expect(now().registry.currentChat?.is_favorite).toBe(false);
    expect(toast.error).toHaveBeenCalledWith("Não foi possível favoritar");
  });

  it("leaves the chat opened meanwhile alone when the refusal comes", async () => {
    const request = deferred();
    const { now } = renderActions({ "POST /chats/7/favorite": () => request.answer });
    await loaded(now);
    act(() => now().registry.setCurrentChat({ ...BRUNO, participants: [] }));
    let done!: Promise<void>;
    act(() => void (done = now().actions.toggleFavorite(7)));
    const geral: ChatDetail = { ...GERAL, is_favorite: false, participants: [] };
    act(() => now().registry.setCurrentChat(geral));
    await act(async () => {
      request.fail();
      await done;
    });
    expect(now().registry.currentChat).toEqual(geral);
    expect(now().registry.chats["7"]?.is_favorite).toBe(false);
  });
});

describe("hiding and listing again", () => {
  it("keeps the chat when hiding fails, says so, and follows the list the service then gives", async () => {
    const { now, listReads } = renderActions({ "POST /chats/7/toggle-list": failure }, [LIST, { ...LIST, directs: [] }]);
    await loaded(now);
    await act(() => now().actions.hideChat(7));
    expect(toast.error).toHaveBeenCalledWith("Erro ao ocultar conversa");
    // The request may have reached the service before failing: the sidebar shows what it says now.
    await waitFor(() => expect(listReads()).toBe(2));
    await waitFor(() => expect(now().registry.chats["7"]).toBeUndefined());
    expect(now().registry.chats["9"]).toBeDefined();
  });

  it("removes the chat when the service hid it", async () => {
    const { now, listReads } = renderActions({ "POST /chats/7/toggle-list": { data: { action: "hidden" } } });
    await loaded(now);
    await act(() => now().actions.hideChat(7));
    expect(now().registry.chats["7"]).toBeUndefined();
    expect(toast.error).not.toHaveBeenCalled();
    expect(listReads()).toBe(1);
  });

  it("reports a failed listing and reloads the list", async () => {
    const { now, listReads, calls } = renderActions({ "POST /chats/12/toggle-list": failure });
    await loaded(now);
    await act(() => now().actions.bringBack(12));
    expect(toast.error).toHaveBeenCalledWith("Não foi possível mostrar a conversa");
    await waitFor(() => expect(listReads()).toBe(2));
    expect(calls.some((call) => call.path === "/chats/12")).toBe(false);
  });
});

describe("storing the sidebar order", () => {
  it("keeps the new order in the list and says so when the service refuses it", async () => {
    const { now, queryClient } = renderActions({ "PUT /chats/chats-style": failure });
    await loaded(now);
    await act(() => now().actions.storeOrder("directs", [7, 7, 3]));
    expect(toast.error).toHaveBeenCalledWith("Erro ao salvar ordenação");
    expect(queryClient.getQueryData<ChatListResponse>(chatKeys.list(ENTERPRISE.id))?.chats_style).toEqual({ sort: { directs: { "7": 0, "3": 1 } }, theme: "kept" });
  });

  it("takes the arrangement the service answers", async () => {
    const { now, queryClient, calls } = renderActions({ "PUT /chats/chats-style": { data: { chats_style: { sort: { directs: { "7": 0 } } } } } });
    await loaded(now);
    await act(() => now().actions.storeOrder("directs", [7]));
    expect(calls.find((call) => call.method === "PUT")?.body).toMatchObject({ chats_style: { sort: { directs: { "7": 0 } }, theme: "kept" } });
    expect(queryClient.getQueryData<ChatListResponse>(chatKeys.list(ENTERPRISE.id))?.chats_style).toEqual({ sort: { directs: { "7": 0 } } });
    expect(toast.error).not.toHaveBeenCalled();
  });
});

describe("opening a direct chat with a person", () => {
  it("opens the chat with that person, and starts one with a namesake's id", async () => {
    const { now, calls } = renderActions({ "POST /chats/direct": { data: { id: 21 } }, "GET /chats/21": { data: direct(21, "Bruno", 5) } });
    await loaded(now);
    await act(() => now().actions.openDirectChat({ id: 2, name: "Bruno" }));
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/7/messages`);

    await act(() => now().actions.openDirectChat({ id: 5, name: "Bruno" }));
    expect(calls.find((call) => call.path === "/chats/direct")?.body).toMatchObject({ user_id: 5 });
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/21/messages`);
    await waitFor(() => expect(now().registry.chats["21"]).toBeDefined());
  });

  it.each<[string, ChatPerson, Record<string, unknown>]>([
    ["a person without id", { name: "Bruno" }, {}],
    ["a refused start", { id: 5, name: "Eva" }, { "POST /chats/direct": failure }],
    ["an answer without the chat's id", { id: 5, name: "Eva" }, { "POST /chats/direct": { data: {} } }],
  ])("reports %s and stays where it was", async (_case, person, routes) => {
    const { now } = renderActions(routes);
    await loaded(now);
    await act(() => now().actions.openDirectChat(person));
    expect(toast.error).toHaveBeenCalledWith("Não foi possível abrir a conversa");
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat`);
  });
});

describe("directChatWith", () => {
  const chats = Object.fromEntries(
    [direct(7, "Bruno", 2), direct(8, "Bruno", "5"), direct(10, "Carla"), { ...GERAL, user: { id: 3 } }].map((chat) => [String(chat.id), chat]),
  );
  it.each<[string, ChatPerson, number | undefined]>([
    ["by the other person's id", { id: 2, name: "Bruno" }, 7],
    ["by an id given as text", { id: "2" }, 7],
    ["a namesake by their own id", { id: 5, name: "Bruno" }, 8],
    ["nobody for someone with a listed name but another id", { id: 4, name: "Bruno" }, undefined],
    ["nobody by name alone", { name: "Carla" }, undefined],
    ["nobody for an empty id", { id: "", name: "Bruno" }, undefined],
    ["never a channel", { id: 3 }, undefined],
  ])("finds %s", (_case, person, expected) => {
    expect(directChatWith(chats, person)?.id).toBe(expected);
  });
});
