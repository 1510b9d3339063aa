// The conversation view of a chat with 10,000 messages: the time from mounting to the first
// page committed and laid out (the service answering at once), the first render with all
// 10,000 loaded, and the frames of a scroll through them. Results go to window.__benchResult.
import "../../client/core/styles.css";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import i18next from "i18next";
import { createRoot, type Root } from "react-dom/client";
import { I18nextProvider, initReactI18next } from "react-i18next";
import { MemoryRouter } from "react-router";
import type { ChatDetail } from "../../client/chat/chatRecords";
import { ConversationView } from "../../client/chat/conversation/ConversationView";
import type { Message } from "../../client/chat/conversation/messageRecords";
import { ChatContext, type ChatRegistry } from "../../client/chat/registry/ChatProvider";
import { workService } from "../../client/core/api/workService";
import { AuthContext, type Auth } from "../../client/core/holders/AuthProvider";
import { EnterpriseContext, type ActiveEnterprise } from "../../client/core/holders/EnterpriseProvider";
import { NotificationUserContext, type NotificationUser } from "../../client/core/holders/NotificationUserProvider";
import { FakeRealtimeClient } from "../../client/core/realtime/fakeRealtimeClient";
import { RealtimeContext } from "../../client/core/realtime/hooks";
import translation from "../../client/shared/locales/pt-BR/translation.json";

const params = new URLSearchParams(window.location.search);
const COUNT = Number(params.get("messages") ?? 10_000);
const RUNS = Number(params.get("runs") ?? 10);
const PAGE = 30;
const texts = [
  "Bom dia, pessoal! A reunião de planejamento é às **10h**.",
  "Os números da semana estão em https://example.com/metricas e o resumo em `relatorio.pdf`.",
  "Pauta:\n- clientes novos\n- suporte\n- lançamentos",
  "Combinado 👍",
  "_Lembrete_: a retrospectiva é amanhã, @Todos.",
];

// Ten messages a minute over the last days, in runs by the same person.
const start = Date.now() - COUNT * 6_000;
const messages: Message[] = Array.from({ length: COUNT }, (_, i) => ({
  id: i + 1,
  author: { id: (Math.floor(i / 3) % 4) + 1, name: ["Ana Dona", "Bruno Gerente", "Carla Membro", "Diego"][Math.floor(i / 3) % 4] },
  content: { text: texts[i % texts.length] },
  sent_at: new Date(start + i * 6_000).toISOString(),
  reactions: i % 9 === 0 ? { "👍": [{ id: 2, name: "Bruno Gerente" }] } : null,
}));
const pageAt = (page: number) => ({
  data: messages.slice(Math.max(0, COUNT - page * PAGE), COUNT - (page - 1) * PAGE),
  current_page: page,
  last_page: Math.ceil(COUNT / PAGE),
});

// The service answers at once with the newest page; link previews find nothing.
workService.get = (async (path: string) => {
  if (path.endsWith("/messages")) return { data: { data: { paginate: pageAt(1) } } };
  return { data: {} };
}) as typeof workService.get;

const chat: ChatDetail = { id: 1, kind: "channel", name: "geral", ws_channel: { name: "private-enterprise.1.chat.1" }, unread_messages: 0, participants: [] };
const noop = () => {};
const registry: ChatRegistry = {
  chats: {},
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
const auth = { user: { id: 1, name: "Ana Dona" }, token: "t", role: null, isAuthenticated: true } as unknown as Auth;
const activeEnterprise = { enterprise: { id: 1, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e" }, onlineUsers: [] } as unknown as ActiveEnterprise;
const notificationUser: NotificationUser = { notification: null, unreadCount: 0, resetUnreadCount: noop, decrementUnreadCount: noop, syncUnreadCount: noop };

const percentile = (sorted: number[], p: number) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] ?? NaN;
const median = (values: number[]) => percentile([...values].sort((a, b) => a - b), 50);
const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

function mount(root: Root, client: QueryClient) {
  root.render(
    <I18nextProvider i18n={i18next}>
      <QueryClientProvider client={client}>
        <RealtimeContext.Provider value={new FakeRealtimeClient()}>
          <AuthContext.Provider value={auth}>
            <EnterpriseContext.Provider value={activeEnterprise}>
              <ChatContext.Provider value={registry}>
                <NotificationUserContext.Provider value={notificationUser}>
                  <MemoryRouter>
                    <ConversationView chat={chat} />
                  </MemoryRouter>
                </NotificationUserContext.Provider>
              </ChatContext.Provider>
            </EnterpriseContext.Provider>
          </AuthContext.Provider>
        </RealtimeContext.Provider>
      </QueryClientProvider>
    </I18nextProvider>,
  );
}

/** Mounts, waits until the newest message is on screen, and returns the time it took. */
async function timeOpen(cached: boolean): Promise<number> {
  const host = document.getElementById("bench")!;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  if (cached) {
    const pages = Array.from({ length: Math.ceil(COUNT / PAGE) }, (_, i) => pageAt(i + 1));
    client.setQueryData(["chat-messages", "1"], { pages, pageParams: pages.map((_, i) => ({ page: i + 1 })) });
  }
  const root = createRoot(host);
  const started = performance.now();
  mount(root, client);
  while (!host.querySelector(`[data-message-id="${COUNT}"]`)) await nextFrame();
  host.getBoundingClientRect();
  const elapsed = performance.now() - started;
  root.unmount();
  return elapsed;
}

async function scrollFrames(): Promise<{ frames: number[]; rows: number }> {
  const host = document.getElementById("bench")!;
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const pages = Array.from({ length: Math.ceil(COUNT / PAGE) }, (_, i) => pageAt(i + 1));
  client.setQueryData(["chat-messages", "1"], { pages, pageParams: pages.map((_, i) => ({ page: i + 1 })) });
  const root = createRoot(host);
  mount(root, client);
  while (!host.querySelector(`[data-message-id="${COUNT}"]`)) await nextFrame();
  const list = host.querySelector<HTMLElement>("[data-testid=message-list]")!;
  const frames: number[] = [];
  let last = await nextFrame();
  // Two seconds of steady scrolling upwards, 120 px a frame.
  for (let i = 0; i < 120; i++) {
    list.scrollTop -= 120;
    const t = await nextFrame();
    frames.push(t - last);
    last = t;
  }
  const rows = host.querySelectorAll("[data-index]").length;
  root.unmount();
  return { frames, rows };
}

async function run() {
  await i18next.use(initReactI18next).init({ lng: "pt-BR", resources: { "pt-BR": { translation } }, interpolation: { escapeValue: false } });
  await timeOpen(false);
  await timeOpen(true);
  const open: number[] = [];
  const openAll: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    open.push(await timeOpen(false));
    openAll.push(await timeOpen(true));
  }
  const scroll = await scrollFrames();
  const sortedFrames = [...scroll.frames].sort((a, b) => a - b);
  (window as unknown as { __benchResult: unknown }).__benchResult = {
    messages: COUNT,
    runs: RUNS,
    openMedian: median(open),
    openP95: percentile([...open].sort((a, b) => a - b), 95),
    openAllMedian: median(openAll),
    frameMedian: percentile(sortedFrames, 50),
    frameP95: percentile(sortedFrames, 95),
    slowFrames: scroll.frames.filter((f) => f > 1000 / 60 + 1).length,
    frames: scroll.frames.length,
    rowsInPage: scroll.rows,
  };
}

run().catch((error: unknown) => {
  (window as unknown as { __benchResult: unknown }).__benchResult = { error: String(error) };
});
