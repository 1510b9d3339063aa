import { channelNames } from "./channels";
import { isProtocolEvent, matchEventName, withDottedSpelling } from "./eventNames";
import type { EventHandlers, EventPayload, RealtimeClient, Unsubscribe } from "./types";

/**
 * One subscription operation per kind of channel. Each binds the given handlers and returns the
 * operation that removes exactly what it added. Enterprise, user and environment channels stay
 * subscribed afterwards (other consumers share them); presence, chat and WhatsApp conversation
 * channels are left by their consumers.
 */

type Id = number | string | null | undefined;
const noop: Unsubscribe = () => {};

function known(...ids: Id[]): boolean {
  return ids.every((id) => id !== null && id !== undefined && id !== "");
}

/** Handlers read object payloads; anything else (such as text that was not JSON) is dropped. */
function isWellFormed(payload: EventPayload): boolean {
  return typeof payload === "object" && payload !== null;
}

function dropMalformed(channelName: string, event: string): void {
  console.warn(`[ws-debug] malformed payload dropped channel=${channelName} event=${event}`);
}

/** Binds each name as it stands (and, if asked, also under "." + name). */
function bindExact(
  client: RealtimeClient,
  channelName: string,
  handlers: EventHandlers,
  options: { dotted?: boolean; leave?: boolean; onDeliver?: (event: string, payload: EventPayload) => void } = {},
): Unsubscribe {
  const channel = client.subscribe(channelName);
  const bound: Array<[string, (payload: EventPayload) => void]> = [];
  for (const name of Object.keys(handlers)) {
    const deliver = (payload: EventPayload) => {
      if (!isWellFormed(payload)) return dropMalformed(channelName, name);
      options.onDeliver?.(name, payload);
      handlers[name]?.(payload);
    };
    for (const spelling of options.dotted ? withDottedSpelling(name) : [name]) {
      channel.bind(spelling, deliver);
      bound.push([spelling, deliver]);
    }
  }
  return () => {
    for (const [spelling, deliver] of bound) channel.unbind(spelling, deliver);
    if (options.leave) client.unsubscribe(channelName);
  };
}

interface MatchedOptions {
  /** Catch and log what a handler throws, so later events are still delivered. */
  guard?: { label: string };
}

/** One handler for every event of the channel; the name is matched with a leading "." ignored. */
function bindMatched(client: RealtimeClient, channelName: string, handlers: EventHandlers, options: MatchedOptions = {}): Unsubscribe {
  const channel = client.subscribe(channelName);
  const names = Object.keys(handlers);
  const onEvent = (event: string, payload: EventPayload) => {
    if (isProtocolEvent(event)) return;
    const name = matchEventName(event, names);
    const handler = name === undefined ? undefined : handlers[name];
    if (!handler) {
      if (options.guard) console.warn(`[ws-debug] NO HANDLER MATCHED ${options.guard.label} event=${event}`);
      return;
    }
    if (!isWellFormed(payload)) return dropMalformed(channelName, event);
    if (!options.guard) return handler(payload);
    try {
      handler(payload);
    } catch (failure) {
      console.error(`[ws-debug] handler THREW ${options.guard.label} event=${event}`, failure);
    }
  };
  channel.bind_global(onEvent);
  return () => channel.unbind_global(onEvent);
}

export function subscribeEnterpriseEvents(client: RealtimeClient, enterpriseId: Id, handlers: EventHandlers): Unsubscribe {
  if (!known(enterpriseId)) {
    console.log("[useEnterpriseWS] ID da empresa ausente, não inscrevendo.");
    return noop;
  }
  console.log("[useEnterpriseWS] Inscrevendo no canal da empresa:", enterpriseId);
  return bindExact(client, channelNames.enterprise(enterpriseId as number | string), handlers, {
    onDeliver: (event, payload) => console.log(`[useEnterpriseWS] Evento recebido: ${event}`, payload),
  });
}

export function subscribeEnterpriseUserEventsMatched(client: RealtimeClient, enterpriseId: Id, userId: Id, handlers: EventHandlers): Unsubscribe {
  if (!known(enterpriseId, userId)) return noop;
  return bindMatched(client, channelNames.enterpriseUser(enterpriseId as number | string, userId as number | string), handlers);
}

export function subscribeEnterpriseUserEventsExact(client: RealtimeClient, enterpriseId: Id, userId: Id, handlers: EventHandlers): Unsubscribe {
  if (!known(enterpriseId, userId)) return noop;
  return bindExact(client, channelNames.enterpriseUser(enterpriseId as number | string, userId as number | string), handlers);
}

export function subscribeUserEvents(client: RealtimeClient, userId: Id, handlers: EventHandlers): Unsubscribe {
  if (!known(userId)) return noop;
  return bindMatched(client, channelNames.user(userId as number | string), handlers);
}

export function subscribeEnvironmentEvents(client: RealtimeClient, enterpriseId: Id, environmentId: Id, handlers: EventHandlers): Unsubscribe {
  if (!known(enterpriseId, environmentId)) return noop;
  return bindMatched(client, channelNames.environment(enterpriseId as number | string, environmentId as number | string), handlers, {
    guard: { label: `env=${String(environmentId)}` },
  });
}

export function subscribeWhatsAppConversationEvents(
  client: RealtimeClient,
  enterpriseId: Id,
  conversationId: Id,
  handlers: EventHandlers,
): Unsubscribe {
  if (!known(enterpriseId, conversationId)) return noop;
  const name = channelNames.whatsAppConversation(enterpriseId as number | string, conversationId as number | string);
  return bindExact(client, name, handlers, { dotted: true, leave: true });
}

export function subscribeChatEvents(client: RealtimeClient, channelName: string | null | undefined, handlers: EventHandlers): Unsubscribe {
  if (!known(channelName)) return noop;
  return bindExact(client, channelName as string, handlers, { leave: true });
}

export interface PresenceMember {
  id: string;
  info: Record<string, unknown>;
}

export interface PresenceHandlers {
  onMembers: (members: PresenceMember[]) => void;
  onMemberAdded: (member: PresenceMember) => void;
  onMemberRemoved: (member: PresenceMember) => void;
}

function toMember(raw: unknown): PresenceMember | null {
  if (typeof raw !== "object" || raw === null) return null;
  const { id, info } = raw as { id?: unknown; info?: unknown };
  if (id === undefined || id === null) return null;
  return { id: String(id), info: typeof info === "object" && info !== null ? (info as Record<string, unknown>) : {} };
}

/** The member list of a presence subscription (pusher-js hands over `members`: id → info). */
function toMemberList(raw: unknown): PresenceMember[] {
  const members = (raw as { members?: unknown } | null)?.members;
  if (typeof members !== "object" || members === null) return [];
  return Object.entries(members as Record<string, unknown>).map(([id, info]) => ({
    id,
    info: typeof info === "object" && info !== null ? (info as Record<string, unknown>) : {},
  }));
}

export function subscribePresence(client: RealtimeClient, enterpriseId: Id, handlers: PresenceHandlers): Unsubscribe {
  if (!known(enterpriseId)) return noop;
  const name = channelNames.presence(enterpriseId as number | string);
  const channel = client.subscribe(name);
  const onSucceeded = (payload: EventPayload) => handlers.onMembers(toMemberList(payload));
  const onAdded = (payload: EventPayload) => {
    const member = toMember(payload);
    if (member) handlers.onMemberAdded(member);
  };
  const onRemoved = (payload: EventPayload) => {
    const member = toMember(payload);
    if (member) handlers.onMemberRemoved(member);
  };
  channel.bind("pusher:subscription_succeeded", onSucceeded);
  channel.bind("pusher:member_added", onAdded);
  channel.bind("pusher:member_removed", onRemoved);
  return () => {
    channel.unbind("pusher:subscription_succeeded", onSucceeded);
    channel.unbind("pusher:member_added", onAdded);
    channel.unbind("pusher:member_removed", onRemoved);
    client.unsubscribe(name);
  };
}
