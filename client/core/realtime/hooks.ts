import { createContext, useContext, useEffect, useMemo, useRef, useState } from "react";
import { getRealtimeConnection, onConnectionStateChange } from "./connection";
import {
  subscribeChatEvents,
  subscribeEnterpriseEvents,
  subscribeEnterpriseUserEventsExact,
  subscribeEnterpriseUserEventsMatched,
  subscribeEnvironmentEvents,
  subscribePresence,
  subscribeUserEvents,
  subscribeWhatsAppConversationEvents,
  type PresenceHandlers,
} from "./subscriptions";
import type { ConnectionState, EventHandlers, RealtimeClient, Unsubscribe } from "./types";

/** Lets tests hand in a fake connection; the application uses the window's own. */
export const RealtimeContext = createContext<RealtimeClient | null>(null);

export function useRealtimeClient(): RealtimeClient {
  return useContext(RealtimeContext) ?? getRealtimeConnection();
}

type Id = number | string | null | undefined;

/**
 * Binds while mounted with all ids known. Handlers are read at delivery time, so a consumer that
 * passes new handler functions on every render never re-subscribes; only ids and names do.
 */
function useBinding(
  subscribe: (client: RealtimeClient, handlers: EventHandlers) => Unsubscribe,
  ids: readonly Id[],
  handlers: EventHandlers,
): void {
  const client = useRealtimeClient();
  const latest = useRef(handlers);
  latest.current = handlers;
  const names = Object.keys(handlers).sort().join("\n");
  const subscribeRef = useRef(subscribe);
  subscribeRef.current = subscribe;

  const forwarding = useMemo(() => {
    const entries = names ? names.split("\n") : [];
    return Object.fromEntries(entries.map((name) => [name, (payload: unknown) => latest.current[name]?.(payload)]));
  }, [names]);

  useEffect(
    () => subscribeRef.current(client, forwarding),
    // The ids are compared one by one, so a consumer may pass a fresh array on every render.
    [client, forwarding, ...ids],
  );
}

export function useEnterpriseEvents(enterpriseId: Id, handlers: EventHandlers): void {
  useBinding((client, h) => subscribeEnterpriseEvents(client, enterpriseId, h), [enterpriseId], handlers);
}

export function useEnterpriseUserEvents(enterpriseId: Id, userId: Id, handlers: EventHandlers, match: "matched" | "exact" = "matched"): void {
  useBinding(
    (client, h) =>
      match === "matched"
        ? subscribeEnterpriseUserEventsMatched(client, enterpriseId, userId, h)
        : subscribeEnterpriseUserEventsExact(client, enterpriseId, userId, h),
    [enterpriseId, userId, match],
    handlers,
  );
}

export function useUserEvents(userId: Id, handlers: EventHandlers): void {
  useBinding((client, h) => subscribeUserEvents(client, userId, h), [userId], handlers);
}

export function useEnvironmentEvents(enterpriseId: Id, environmentId: Id, handlers: EventHandlers): void {
  useBinding((client, h) => subscribeEnvironmentEvents(client, enterpriseId, environmentId, h), [enterpriseId, environmentId], handlers);
}

export function useWhatsAppConversationEvents(enterpriseId: Id, conversationId: Id, handlers: EventHandlers): void {
  useBinding(
    (client, h) => subscribeWhatsAppConversationEvents(client, enterpriseId, conversationId, h),
    [enterpriseId, conversationId],
    handlers,
  );
}

export function useChatEvents(channelName: string | null | undefined, handlers: EventHandlers): void {
  useBinding((client, h) => subscribeChatEvents(client, channelName, h), [channelName], handlers);
}

export function usePresence(enterpriseId: Id, handlers: PresenceHandlers): void {
  const client = useRealtimeClient();
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(
    () =>
      subscribePresence(client, enterpriseId, {
        onMembers: (members) => latest.current.onMembers(members),
        onMemberAdded: (member) => latest.current.onMemberAdded(member),
        onMemberRemoved: (member) => latest.current.onMemberRemoved(member),
      }),
    [client, enterpriseId],
  );
}

/** The connection's current state, following its changes. */
export function useConnectionState(): ConnectionState {
  const client = useRealtimeClient();
  const [state, setState] = useState<ConnectionState>(() => client.connection.state as ConnectionState);
  useEffect(() => onConnectionStateChange(client, (change) => setState(change.current)), [client]);
  return state;
}

/** Calls back on every state change with the previous and current state (the board's catch-up). */
export function useConnectionStateChange(listener: (previous: ConnectionState, current: ConnectionState) => void): void {
  const client = useRealtimeClient();
  const latest = useRef(listener);
  latest.current = listener;
  useEffect(() => onConnectionStateChange(client, (change) => latest.current(change.previous, change.current)), [client]);
}
