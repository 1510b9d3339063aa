// The chat sidebar with a list of many chats: the time from the list response to the committed
// first render (registry built by populateFromList, sections computed, rows rendered), then
// with the browser's style and layout of that render. Results go to window.__benchResult.
import "../../client/core/styles.css";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import i18next from "i18next";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { I18nextProvider, initReactI18next } from "react-i18next";
import { MemoryRouter } from "react-router";
import type { ChatListResponse, ChatSummary } from "../../client/chat/chatRecords";
import { chatKeys } from "../../client/chat/chatKeys";
import { ChatContext, type ChatRegistry } from "../../client/chat/registry/ChatProvider";
import { chatsFromList } from "../../client/chat/registry/chatRegistry";
import { ChatSidebar } from "../../client/chat/sidebar/ChatSidebar";
import { EnterpriseContext, type ActiveEnterprise } from "../../client/core/holders/EnterpriseProvider";
import translation from "../../client/shared/locales/pt-BR/translation.json";

const params = new URLSearchParams(window.location.search);
const COUNT = Number(params.get("chats") ?? 2000);
const RUNS = Number(params.get("runs") ?? 15);
const enterprise = { id: 1, uuid: "00000000-0000-4000-8000-000000000001", name: "Bench" };

function listOf(count: number): ChatListResponse {
  const chat = (id: number, kind: string): ChatSummary => ({
    id,
    kind,
    name: kind === "direct" ? `Pessoa ${id}` : `canal-${id}`,
    unread_messages: id % 7 === 0 ? id % 13 : 0,
    last_message: { id: id * 10, sent_at: new Date(Date.UTC(2026, 0, 1, 0, 0, id)).toISOString(), author: { id: 2, name: "Ana" }, content: { text: `Mensagem ${id}` } },
    ws_channel: { name: `private-enterprise.1.chat.${id}` },
    avatar: { kind, color: "#7c3aed", letter: "P" },
    status: id % 3 === 0 ? "online" : "offline",
    members_count: 3,
    user: kind === "direct" ? { id: 1000 + id, name: `Pessoa ${id}` } : null,
    enterprise_id: 1,
    enterprise_uuid: enterprise.uuid,
  });
  const all = Array.from({ length: count }, (_, i) => chat(i + 1, i % 4 === 0 ? "direct" : i % 40 === 1 ? "environment" : "channel"));
  const sort = { channel: Object.fromEntries(all.filter((c) => c.kind === "channel").map((c, i) => [String(c.id), (i * 7919) % count])) };
  return {
    favorites: all.filter((c) => Number(c.id) % 50 === 0),
    directs: all.filter((c) => c.kind === "direct" && Number(c.id) % 50 !== 0),
    environments: all.filter((c) => c.kind === "environment" && Number(c.id) % 50 !== 0),
    channel: all.filter((c) => c.kind === "channel" && Number(c.id) % 50 !== 0),
    connections: [],
    total_unread_messages: 0,
    chats_style: { sort },
  };
}

const noop = () => {};
const activeEnterprise = {
  enterprise,
  isEnterpriseLoading: false,
  isManualEnterpriseSwitching: false,
  onlineUsers: [],
  pendingRedirect: null,
} as unknown as ActiveEnterprise;

function registryOf(chats: ChatRegistry["chats"]): ChatRegistry {
  return {
    chats,
    currentChat: null,
    typingByChatId: {},
    isLoadingList: false,
    populateFromList: noop,
    updateChat: noop,
    updateChats: noop,
    clearChatUnread: noop,
    setChatFavorite: noop,
    removeChat: noop,
    forgetChat: () => false,
    totalUnreadMessages: () => 0,
    setCurrentChat: noop,
  };
}

const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] ?? NaN;

async function run() {
  await i18next.use(initReactI18next).init({ lng: "pt-BR", resources: { "pt-BR": { translation } }, interpolation: { escapeValue: false } });
  const list = listOf(COUNT);
  const host = document.getElementById("bench")!;
  const rendered: number[] = [];
  const laidOut: number[] = [];
  let rows = 0;
  for (let run = 0; run < RUNS; run++) {
    const queryClient = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
    queryClient.setQueryData(chatKeys.list(enterprise.id), list);
    const container = document.createElement("div");
    container.style.cssText = "display: flex; flex-direction: column; min-height: 0; flex: 1";
    host.replaceChildren(container);
    const root = createRoot(container);
    await new Promise((resolve) => setTimeout(resolve, 30));

    const started = performance.now();
    const chats = chatsFromList(list);
    flushSync(() =>
      root.render(
        <QueryClientProvider client={queryClient}>
          <I18nextProvider i18n={i18next}>
            <MemoryRouter initialEntries={[`/c/${enterprise.uuid}/chat`]}>
              <EnterpriseContext.Provider value={activeEnterprise}>
                <ChatContext.Provider value={registryOf(chats)}>
                  <ChatSidebar />
                </ChatContext.Provider>
              </EnterpriseContext.Provider>
            </MemoryRouter>
          </I18nextProvider>
        </QueryClientProvider>,
      ),
    );
    const committed = performance.now();
    void container.getBoundingClientRect().height;
    const painted = performance.now();
    rows = container.querySelectorAll("[data-testid=chat-row]").length;
    // The first run pays for compiling the code; it is reported apart.
    if (run > 0) {
      rendered.push(committed - started);
      laidOut.push(painted - started);
    }
    root.unmount();
  }
  rendered.sort((a, b) => a - b);
  laidOut.sort((a, b) => a - b);
  (window as unknown as { __benchResult: unknown }).__benchResult = {
    chats: COUNT,
    rows,
    runs: rendered.length,
    renderMedian: percentile(rendered, 50),
    renderP95: percentile(rendered, 95),
    layoutMedian: percentile(laidOut, 50),
    layoutP95: percentile(laidOut, 95),
  };
}

run().catch((error: unknown) => {
  (window as unknown as { __benchResult: unknown }).__benchResult = { error: String(error) };
});
