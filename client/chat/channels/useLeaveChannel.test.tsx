import { act, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, renderPage, serviceAnswers, USER, Where } from "../../enterprise/testHarness";
import type { ChatDetail, ChatListResponse } from "../chatRecords";
import { ChatProvider, useChat, type ChatRegistry } from "../registry/ChatProvider";
import { canLeaveChannel, useLeaveChannel } from "./useLeaveChannel";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), info: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

const GERAL: ChatDetail = { id: 9, kind: "channel", name: "geral", participants: [{ user: { id: USER.id }, role: "member" }, { user: { id: 2 }, role: "owner" }] };
const LIST: ChatListResponse = { channel: [GERAL] };
const ECHO = { data: { chat_id: 9, reason: "left" } };

interface Seen {
  leave: ReturnType<typeof useLeaveChannel>["leave"];
  registry: ChatRegistry;
}

function Probe({ seen }: { seen: { current: Seen | null } }) {
  seen.current = { leave: useLeaveChannel().leave, registry: useChat() };
  return <Where />;
}

function renderLeaving(answer: () => unknown) {
  const calls = serviceAnswers({ "GET /chats": { data: LIST }, [`DELETE /chats/9/members/${USER.id}`]: answer });
  const seen: { current: Seen | null } = { current: null };
  const { realtime } = renderPage(
    <ChatProvider>
      <Probe seen={seen} />
    </ChatProvider>,
    { path: `/c/${ENTERPRISE.uuid}/chat/9/messages`, route: "/c/:uuid/*" },
  );
  const echo = () => act(() => realtime.emit(`private-enterprise.${ENTERPRISE.id}.user.${USER.id}`, "chat.membership.removed", ECHO));
  return { calls, now: () => seen.current!, echo };
}

beforeEach(() => {
  vi.restoreAllMocks();
  Object.values(toast).forEach((spy) => spy.mockClear());
  sessionStorage.clear();
});

describe("leaving a channel", () => {
  it.each([["the echo before the answer"], ["the answer before the echo"], ["the echo, a late copy of the chat from its page, then the answer"]])("forgets it, leaves its pages and says so once, %s", async (order) => {
    let settle!: () => void;
    const answer = new Promise((resolve) => (settle = () => resolve({ message: "Você saiu do canal." })));
    const { calls, now, echo } = renderLeaving(() => answer);
    await waitFor(() => expect(now().registry.chats["9"]).toBeDefined());

    let done!: Promise<boolean>;
    act(() => void (done = now().leave(GERAL)));
    if (order === "the echo before the answer") {
      echo();
      await act(async () => settle());
    } else if (order.startsWith("the echo, a late copy")) {
      echo();
      // The page, not yet gone, hands its refreshed detail to the registry once more.
      act(() => now().registry.setCurrentChat(GERAL));
      await act(async () => settle());
    } else {
      await act(async () => settle());
      echo();
    }
    expect(await done).toBe(true);

    expect(calls.filter((c) => c.method === "DELETE").map((c) => c.path)).toEqual([`/chats/9/members/${USER.id}`]);
    expect(now().registry.chats["9"]).toBeUndefined();
    expect(now().registry.currentChat).toBeNull();
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat`);
    expect([...toast.success.mock.calls, ...toast.info.mock.calls]).toEqual([["Você saiu de geral"]]);
  });

  it("keeps the channel and says why when the service refuses", async () => {
    const { now } = renderLeaving(() => answered(403, { message: "O dono do canal não pode sair dele." }));
    await waitFor(() => expect(now().registry.chats["9"]).toBeDefined());
    let left = true;
    await act(async () => void (left = await now().leave(GERAL)));
    expect(left).toBe(false);
    expect(toast.error).toHaveBeenCalledWith("O dono do canal não pode sair dele.");
    expect(now().registry.chats["9"]).toBeDefined();
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat/9/messages`);
  });

  it("is heard from another window of the same user", async () => {
    const { now, echo } = renderLeaving(() => ({}));
    await waitFor(() => expect(now().registry.chats["9"]).toBeDefined());
    echo();
    expect(now().registry.chats["9"]).toBeUndefined();
    expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}/chat`);
    expect(toast.info).toHaveBeenCalledWith("Você saiu de geral");
  });
});

describe("canLeaveChannel", () => {
  it.each([
    { case: "a member", chat: GERAL, me: USER.id, can: true },
    { case: "the owner", chat: GERAL, me: 2, can: false },
    { case: "someone not in it", chat: GERAL, me: 7, can: false },
    { case: "nobody signed in", chat: GERAL, me: null, can: false },
    { case: "a direct chat", chat: { ...GERAL, kind: "direct" }, me: USER.id, can: false },
  ])("$case: $can", ({ chat, me, can }) => expect(canLeaveChannel(chat, me)).toBe(can));
});
