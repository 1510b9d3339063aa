import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { workService } from "../../core/api/workService";
import { answered, ENTERPRISE, USER } from "../../enterprise/testHarness";
import type { ChatDetail } from "../chatRecords";
import { fakeChatRegistry } from "../chatTestHarness";
import { renderConversationPart } from "./conversationTestHarness";
import { ConversationView, NOT_LOADED_MESSAGE, type JumpRequest } from "./ConversationView";
import { useConversation, type Conversation } from "./useConversation";
import type { Message } from "./messageRecords";

const CHANNEL = "private-enterprise.5.chat.9";
const chat: ChatDetail = { id: 9, kind: "channel", name: "geral", ws_channel: { name: CHANNEL }, unread_messages: 0, participants: [] };

const older: Message = { id: 1, author: { id: 2, name: "Bruno" }, content: { text: "Bom dia" }, sent_at: new Date(Date.now() - 60_000).toISOString() };

interface Sent {
  text: string;
  nonce: string;
  settle: (outcome: Message | Error) => void;
}

/** The service: one page of history, and sends that wait until the test settles them. */
function fakeService(history: Message[] = [older]) {
  const sends: Sent[] = [];
  vi.spyOn(workService, "get").mockImplementation(async (path: string) => {
    if (path === "/chats/9/messages") return { data: { data: { paginate: { data: history, current_page: 1, last_page: 1 } } } } as never;
    throw answered(404, { message: "Rota não encontrada." });
  });
  vi.spyOn(workService, "post").mockImplementation(async () => ({ data: {} }) as never);
  vi.spyOn(workService, "postMultipart").mockImplementation(
    (_path: string, form: FormData) =>
      new Promise((resolve, reject) => {
        sends.push({
          text: String(form.get("content[text]")),
          nonce: String(form.get("nonce")),
          settle: (outcome) => (outcome instanceof Error ? reject(outcome) : resolve({ data: { data: outcome } } as never)),
        });
      }),
  );
  return sends;
}

function renderView(jump: JumpRequest | null = null, shown: ChatDetail = chat, options: Parameters<typeof renderConversationPart>[1] = {}) {
  return renderConversationPart(<ConversationView chat={shown} jump={jump} />, options);
}

async function type(text: string) {
  const user = userEvent.setup();
  await user.type(await screen.findByRole("textbox", { name: "Mensagem" }), `${text}{Enter}`);
}

const messagesShown = () => screen.getAllByTestId("message").map((m) => m.textContent ?? "");
const confirmed = (id: number, sent: Sent): Message => ({ id, nonce: sent.nonce, author: { id: USER.id, name: "Ana" }, content: { text: sent.text }, sent_at: new Date().toISOString() });

// The list is virtualised: jsdom lays nothing out, so every element reports a window-sized box.
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 800 });
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 800 });
});
afterAll(() => {
  delete (HTMLElement.prototype as { clientHeight?: number }).clientHeight;
  delete (HTMLElement.prototype as { clientWidth?: number }).clientWidth;
});
beforeEach(() => vi.spyOn(console, "error").mockImplementation(() => {}));
afterEach(() => vi.restoreAllMocks());

describe("sending", () => {
  it("keeps a failed message's text with 'Error sending message', and a retry reuses its nonce", async () => {
    const sends = fakeService();
    renderView();
    await screen.findByText("Bom dia");
    await type("Relatório pronto");
    await waitFor(() => expect(sends).toHaveLength(1));
    await act(async () => sends[0]!.settle(answered(500, { message: "falhou" })));

    const failed = await screen.findByText("Relatório pronto");
    const row = failed.closest("[data-testid=message]") as HTMLElement;
    expect(row.dataset.failed).toBe("true");
    expect(within(row).getByRole("alert")).toHaveTextContent("Error sending message");

    await userEvent.setup().click(within(row).getByRole("button", { name: /Tentar novamente/ }));
    await waitFor(() => expect(sends).toHaveLength(2));
    expect(sends[1]!.nonce).toBe(sends[0]!.nonce);
    await act(async () => sends[1]!.settle(confirmed(50, sends[1]!)));
    await waitFor(() => expect(screen.getByText("Relatório pronto").closest("[data-testid=message]")).toHaveAttribute("data-message-id", "50"));
  });

  it.each([["echo first"], ["answer first"]])("shows two quick identical sends once each, %s", async (order) => {
    const sends = fakeService();
    const { realtime } = renderView();
    await screen.findByText("Bom dia");
    await type("ok");
    await type("ok");
    await waitFor(() => expect(sends).toHaveLength(2));
    const echo = (sent: Sent, id: number) => act(async () => realtime.emit(CHANNEL, "chat.message.sent", confirmed(id, sent)));
    const answer = (sent: Sent, id: number) => act(async () => sent.settle(confirmed(id, sent)));
    if (order === "echo first") {
      await echo(sends[1]!, 61);
      await echo(sends[0]!, 60);
      await answer(sends[0]!, 60);
      await answer(sends[1]!, 61);
    } else {
      await answer(sends[0]!, 60);
      await answer(sends[1]!, 61);
      await echo(sends[0]!, 60);
      await echo(sends[1]!, 61);
    }
    await waitFor(() => expect(messagesShown().filter((text) => text.includes("ok"))).toHaveLength(2));
    expect(screen.queryAllByTestId("message").filter((m) => m.dataset.pending === "true")).toHaveLength(0);
  });
});

describe("rendering", () => {
  it("shows hostile text as literal text and never a script link", async () => {
    const hostile = '<img src=x onerror="window.__hit=1"> [x](javascript:alert(1)) javascript:alert(2)';
    fakeService([{ ...older, content: { text: hostile } }]);
    renderView();
    const list = await screen.findByTestId("message-list");
    await waitFor(() => expect(list).toHaveTextContent("<img src=x onerror="));
    expect(list.querySelector("img[src=x]")).toBeNull();
    for (const link of list.querySelectorAll("a")) expect(link.getAttribute("href")).toMatch(/^(https?:|mailto:)/);
  });
});

describe("opening at a message", () => {
  // Two authors in turn, so that every message is a row of its own.
  const history: Message[] = Array.from({ length: 40 }, (_, i) => ({
    id: i + 1,
    author: { id: 2 + (i % 2), name: i % 2 ? "Carla" : "Bruno" },
    content: { text: `mensagem ${i + 1}` },
    sent_at: new Date(Date.now() - (40 - i) * 60_000).toISOString(),
  }));

  it.each([
    { case: "without a jump, at the bottom", jump: null, atTop: false },
    { case: "at an early message", jump: { messageId: 3, token: "a" }, atTop: true },
  ])("opens $case", async ({ jump, atTop }) => {
    const scrolledTo: number[] = [];
    HTMLElement.prototype.scrollTo = function (this: HTMLElement, options?: ScrollToOptions | number) {
      if (typeof options !== "object" || options.top === undefined) return;
      scrolledTo.push(options.top);
      this.scrollTop = options.top;
      this.dispatchEvent(new Event("scroll"));
    } as typeof HTMLElement.prototype.scrollTo;
    vi.spyOn(Element.prototype, "scrollHeight", "get").mockReturnValue(3_000);
    try {
      fakeService(history);
      renderView(jump);
      await screen.findAllByTestId("message");
      // jsdom lays nothing out: where the list was asked to scroll tells where it opened.
      // About 40 rows of 72 px: the rows of message 3 are far from the bottom.
      await waitFor(() => expect(scrolledTo.length).toBeGreaterThan(1));
      expect(scrolledTo.at(-1)! < 1_000).toBe(atTop);
    } finally {
      delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo;
    }
  });

  it("says how to reach a message that is not loaded", async () => {
    const toastError = vi.spyOn((await import("sonner")).toast, "error");
    fakeService();
    renderView({ messageId: 999, token: "a" });
    await screen.findByText("Bom dia");
    await waitFor(() => expect(toastError).toHaveBeenCalledWith(NOT_LOADED_MESSAGE));
  });
});

describe("following new messages", () => {
  it("follows them in a short chat opened at its unread divider, which is already at its bottom", async () => {
    const scrolls = vi.fn();
    HTMLElement.prototype.scrollTo = scrolls;
    try {
      fakeService([{ ...older, id: 1 }, { ...older, id: 2, content: { text: "Novidade" } }]);
      const { realtime } = renderView(null, { ...chat, unread_messages: 1 });
      await screen.findByTestId("unread-divider");
      await new Promise((resolve) => requestAnimationFrame(resolve));
      scrolls.mockClear();
      await act(async () => realtime.emit(CHANNEL, "chat.message.sent", { ...older, id: 3, content: { text: "Mais uma" }, sent_at: new Date().toISOString() }));
      await screen.findByText("Mais uma");
      await waitFor(() => expect(scrolls).toHaveBeenCalled());
    } finally {
      delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo;
    }
  });
});

describe("read marks", () => {
  function Probe({ onReady }: { onReady: (conversation: Conversation) => void }) {
    onReady(useConversation(chat));
    return null;
  }

  it.each([
    { case: "with the service's total", answer: { chats: [{ id: 9, unread_messages: 0 }], total_unread_messages: 4 }, synced: [4] },
    { case: "without a total", answer: { chats: [{ id: 9, unread_messages: 0 }] }, synced: [] },
  ])("applies the answer at once, $case", async ({ answer, synced }) => {
    fakeService();
    vi.spyOn(workService, "post").mockImplementation(async (path: string) => (path === "/chats/9/messages/read" ? { data: { data: answer } } : { data: {} }) as never);
    let conversation: Conversation | null = null;
    const { registry, notificationUser, queryClient } = renderConversationPart(<Probe onReady={(c) => (conversation = c)} />);
    const refreshed = vi.spyOn(queryClient, "invalidateQueries");
    await waitFor(() => expect(conversation).not.toBeNull());
    act(() => {
      conversation!.marker.report(older);
      conversation!.marker.flush();
    });
    await waitFor(() => expect(registry.updateChats).toHaveBeenCalledWith(answer));
    expect(vi.mocked(notificationUser.syncUnreadCount).mock.calls.map(([total]) => total)).toEqual(synced);
    expect(refreshed).toHaveBeenCalledWith({ queryKey: ["notifications"] });
  });
});

describe("editing with the arrows", () => {
  const now = Date.now();
  const own = (id: number, text: string, minutesAgo: number): Message => ({ id, author: { id: USER.id, name: "Ana" }, content: { text }, sent_at: new Date(now - minutesAgo * 60_000).toISOString() });
  const history: Message[] = [
    own(1, "antiga demais", 7),
    own(2, "primeira", 4),
    { ...older, id: 3, content: { text: "do Bruno" }, sent_at: new Date(now - 3 * 60_000).toISOString() },
    own(4, "segunda", 2),
  ];

  it("walks Up through own messages in the edit window, Down back, and out past the newest", async () => {
    fakeService(history);
    renderView();
    const user = userEvent.setup();
    const composer = await screen.findByRole("textbox", { name: "Mensagem" });
    await screen.findByText("segunda");
    const editing = () => (screen.queryByTestId("edit-field") as HTMLTextAreaElement | null)?.value ?? null;

    await user.click(composer);
    await user.keyboard("{ArrowUp}");
    await waitFor(() => expect(editing()).toBe("segunda"));
    await waitFor(() => expect(screen.getByTestId("edit-field")).toHaveFocus());
    await user.keyboard("{ArrowUp}");
    await waitFor(() => expect(editing()).toBe("primeira"));
    // The one sent 7 minutes ago is out of the window: Up stays on the oldest editable one.
    await user.keyboard("{ArrowUp}");
    expect(editing()).toBe("primeira");
    await user.keyboard("{ArrowDown}");
    await waitFor(() => expect(editing()).toBe("segunda"));
    await user.keyboard("{ArrowDown}");
    await waitFor(() => expect(editing()).toBeNull());
    expect(composer).toHaveFocus();
  });

  it("leaves the arrows to the text once it was changed, and Escape cancels", async () => {
    fakeService(history);
    renderView();
    const user = userEvent.setup();
    await user.click(await screen.findByRole("textbox", { name: "Mensagem" }));
    await screen.findByText("segunda");
    await user.keyboard("{ArrowUp}");
    const field = (await screen.findByTestId("edit-field")) as HTMLTextAreaElement;
    await waitFor(() => expect(field).toHaveFocus());
    await user.keyboard(" mudada{ArrowUp}");
    expect((screen.getByTestId("edit-field") as HTMLTextAreaElement).value).toBe("segunda mudada");
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByTestId("edit-field")).toBeNull());
    expect(screen.getByText("segunda")).toBeInTheDocument();
  });
});

describe("jumping to a reply's original", () => {
  // Three pages of ten, newest first; two authors in turn. The newest message answers `parentId`.
  function pagedService(parentId: number) {
    const at = (id: number): Message => ({
      id,
      author: { id: 2 + (id % 2), name: id % 2 ? "Carla" : "Bruno" },
      content: { text: `mensagem ${id}` },
      sent_at: new Date(Date.now() - (40 - id) * 60_000).toISOString(),
    });
    const reply: Message = { ...at(30), content: { text: "respondendo" }, parent: { id: parentId, text: "original", author: { id: 2, name: "Bruno" } } };
    const pages = [
      [...Array.from({ length: 9 }, (_, i) => at(21 + i)), reply],
      Array.from({ length: 10 }, (_, i) => at(11 + i)),
      Array.from({ length: 10 }, (_, i) => at(1 + i)),
    ];
    const asked: number[] = [];
    vi.spyOn(workService, "get").mockImplementation(async (path: string, config?: { params?: { page?: number } }) => {
      if (path !== "/chats/9/messages") throw answered(404, { message: "Rota não encontrada." });
      const page = config?.params?.page ?? 1;
      asked.push(page);
      return { data: { data: { paginate: { data: pages[page - 1] ?? [], current_page: page, last_page: 3 } } } } as never;
    });
    vi.spyOn(workService, "post").mockImplementation(async () => ({ data: {} }) as never);
    return asked;
  }

  // jsdom lays nothing out and scrolls nothing: rows measure as the list estimates them, and its
  // requests to scroll are carried out by hand and told afterwards as a browser does, so the
  // rows it brings into view are drawn.
  beforeEach(() => {
    vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
      return this.hasAttribute("data-index") ? 72 : 0;
    });
    vi.spyOn(Element.prototype, "scrollHeight", "get").mockReturnValue(5_000);
    HTMLElement.prototype.scrollTo = function (this: HTMLElement, options?: ScrollToOptions | number) {
      if (typeof options !== "object" || options.top === undefined) return;
      this.scrollTop = options.top;
      setTimeout(() => this.dispatchEvent(new Event("scroll")), 0);
    } as typeof HTMLElement.prototype.scrollTo;
  });
  afterEach(() => void delete (HTMLElement.prototype as { scrollTo?: unknown }).scrollTo);

  const quote = async () => within((await screen.findByText("respondendo")).closest("[data-testid=message]") as HTMLElement).getByTestId("reply-quote");
  const row = (id: number) => document.querySelector(`[data-message-id="${id}"]`);

  it.each([
    { case: "on the page shown", parentId: 25, pages: [1] },
    { case: "two pages back", parentId: 4, pages: [1, 2, 3] },
  ])("loads pages until it is there and highlights it: $case", async ({ parentId, pages }) => {
    const asked = pagedService(parentId);
    renderView();
    await userEvent.setup().click(await quote());
    await waitFor(() => expect(row(parentId)).toHaveAttribute("data-highlighted", "true"));
    expect(asked).toEqual(pages);
  });

  it("keeps the message on screen in place while an older page comes in above", async () => {
    pagedService(25);
    renderView();
    const list = await screen.findByTestId("message-list");
    await screen.findByText("respondendo");
    // The chat opens at its bottom (settled on the next frame); only then does the reader scroll up.
    await act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));
    list.scrollTop = 0;
    await act(async () => void list.dispatchEvent(new Event("scroll")));
    await userEvent.setup().click(screen.getByTestId("load-older"));
    await screen.findByText("mensagem 20");
    // Ten rows of 72 px came in above the rows on screen: the view moved down by as much.
    await waitFor(() => expect(list.scrollTop).toBe(720));
  });

  it.each([
    { case: "more than the first page holds", unread: 15, pages: [1, 2], first: "mensagem 16" },
    { case: "more than there are", unread: 999, pages: [1, 2, 3], first: "mensagem 1" },
  ])("opens a chat with $case unread messages at the first unread one", async ({ unread, pages, first }) => {
    const asked = pagedService(999);
    renderView(null, { ...chat, unread_messages: unread });
    const divider = await screen.findByTestId("unread-divider");
    expect(asked).toEqual(pages);
    const rows = [...document.querySelectorAll("[data-index]")];
    const dividerRow = rows.findIndex((row) => row.contains(divider));
    expect(rows[dividerRow + 1]?.textContent).toMatch(new RegExp(`${first}(?!\\d)`));
  });

  it("says the original is not there only once history ends without it", async () => {
    const info = vi.spyOn((await import("sonner")).toast, "info");
    const asked = pagedService(999);
    renderView();
    await userEvent.setup().click(await quote());
    await waitFor(() => expect(info).toHaveBeenCalledWith("Mensagem original não está visível"));
    expect(asked).toEqual([1, 2, 3]);
    expect(info).toHaveBeenCalledTimes(1);
  });
});

describe("people in messages", () => {
  const withBruno: ChatDetail = { ...chat, participants: [{ user: { id: 2, name: "Bruno" }, role: "member" }, { user: { id: 3, name: "Carla" }, role: "member" }] };
  const mentioning: Message = { ...older, id: 5, author: { id: 3, name: "Carla" }, content: { text: "@Bruno e @Todos, vejam isto" } };
  const directWithBruno = { id: 70, kind: "direct", name: "Bruno", user: { id: 2, name: "Bruno" } };

  it.each([
    { case: "opens the direct chat the user has with that person", chats: [directWithBruno], where: `/c/${ENTERPRISE.uuid}/chat/70/messages`, error: false },
    { case: "says so when there is none", chats: [], where: `/c/${ENTERPRISE.uuid}/chat/9/messages`, error: true },
  ])("a mention $case", async ({ chats, where, error }) => {
    const toastError = vi.spyOn((await import("sonner")).toast, "error");
    fakeService([mentioning]);
    renderView(null, withBruno, { registry: fakeChatRegistry(chats) });
    const mention = await screen.findByRole("button", { name: "@Bruno" });
    expect(screen.getByTestId("mention-everyone")).toHaveTextContent("@Todos");
    expect(screen.queryByRole("button", { name: "@Todos" })).toBeNull();
    await userEvent.setup().click(mention);
    expect(screen.getByTestId("where")).toHaveTextContent(where);
    expect(toastError.mock.calls.some(([text]) => text === "Não foi possível abrir a conversa")).toBe(error);
  });

  it("an author's name opens their profile", async () => {
    fakeService([mentioning]);
    renderView(null, withBruno);
    await userEvent.setup().click(await screen.findByRole("button", { name: "Carla" }));
    const panel = await screen.findByTestId("profile-panel");
    expect(within(panel).getByTestId("profile-name")).toHaveTextContent("Carla");
    expect(within(panel).getByText("Membro")).toBeInTheDocument();
  });
});
