import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import type { ReactNode } from "react";
import { MemoryRouter } from "react-router";
import { vi } from "vitest";
import { AuthContext, type Auth } from "../../core/holders/AuthProvider";
import { EnterpriseContext, type ActiveEnterprise } from "../../core/holders/EnterpriseProvider";
import { NotificationUserContext, type NotificationUser } from "../../core/holders/NotificationUserProvider";
import { createQueryClient } from "../../core/queryClient";
import { FakeRealtimeClient } from "../../core/realtime/fakeRealtimeClient";
import { RealtimeContext } from "../../core/realtime/hooks";
import { ENTERPRISE, fakeAuth, fakeEnterprise, Where } from "../../enterprise/testHarness";
import { fakeChatRegistry } from "../chatTestHarness";
import { ChatContext, type ChatRegistry } from "../registry/ChatProvider";
import { ProfilePanelProvider } from "./ProfilePanel";

/** Test wiring for a conversation: the holders it reads, with fixed values and spies, inside a router. */

export function fakeNotificationUser(): NotificationUser {
  return { notification: null, unreadCount: 0, resetUnreadCount: vi.fn(), decrementUnreadCount: vi.fn(), syncUnreadCount: vi.fn() };
}

export const CHAT_PATH = `/c/${ENTERPRISE.uuid}/chat/9/messages`;

interface Options {
  registry?: ChatRegistry;
  auth?: Auth;
  enterprise?: ActiveEnterprise;
  queryClient?: QueryClient;
  notificationUser?: NotificationUser;
  path?: string;
}

/** Renders a conversation page part; `where` (test id) shows the address it ended up at. */
export function renderConversationPart(part: ReactNode, options: Options = {}) {
  const realtime = new FakeRealtimeClient();
  const queryClient = options.queryClient ?? createQueryClient(vi.fn());
  const registry = options.registry ?? fakeChatRegistry();
  const notificationUser = options.notificationUser ?? fakeNotificationUser();
  const rendered = render(
    <QueryClientProvider client={queryClient}>
      <RealtimeContext.Provider value={realtime}>
        <AuthContext.Provider value={options.auth ?? fakeAuth()}>
          <EnterpriseContext.Provider value={options.enterprise ?? fakeEnterprise()}>
            <ChatContext.Provider value={registry}>
              <NotificationUserContext.Provider value={notificationUser}>
                <MemoryRouter initialEntries={[options.path ?? CHAT_PATH]}>
                  <ProfilePanelProvider>{part}</ProfilePanelProvider>
                  <Where />
                </MemoryRouter>
              </NotificationUserContext.Provider>
            </ChatContext.Provider>
          </EnterpriseContext.Provider>
        </AuthContext.Provider>
      </RealtimeContext.Provider>
    </QueryClientProvider>,
  );
  return { ...rendered, realtime, queryClient, registry, notificationUser };
}
