import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeRealtimeClient } from "./fakeRealtimeClient";
import {
  subscribeChatEvents,
  subscribeEnterpriseEvents,
  subscribeEnterpriseUserEventsExact,
  subscribeEnterpriseUserEventsMatched,
  subscribeEnvironmentEvents,
  subscribePresence,
  subscribeUserEvents,
  subscribeWhatsAppConversationEvents,
} from "./subscriptions";
import type { EventHandlers, Unsubscribe } from "./types";

let client: FakeRealtimeClient;
beforeEach(() => {
  client = new FakeRealtimeClient();
  vi.spyOn(console, "log").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

type Subscribe = (handlers: EventHandlers) => Unsubscribe;

/** Which incoming spellings reach a handler registered as `name`, per operation kind. */
describe.each<{ kind: string; channel: string; subscribe: Subscribe; bare: boolean; dotted: boolean; leaves: boolean }>([
  { kind: "enterprise", channel: "private-enterprise.5", subscribe: (h) => subscribeEnterpriseEvents(client, 5, h), bare: true, dotted: false, leaves: false },
  { kind: "enterprise-user matched", channel: "private-enterprise.5.user.7", subscribe: (h) => subscribeEnterpriseUserEventsMatched(client, 5, 7, h), bare: true, dotted: true, leaves: false },
  { kind: "enterprise-user exact", channel: "private-enterprise.5.user.7", subscribe: (h) => subscribeEnterpriseUserEventsExact(client, 5, 7, h), bare: true, dotted: false, leaves: false },
  { kind: "user", channel: "private-user.7", subscribe: (h) => subscribeUserEvents(client, 7, h), bare: true, dotted: true, leaves: false },
  { kind: "environment", channel: "private-enterprise.5.environment.9", subscribe: (h) => subscribeEnvironmentEvents(client, 5, 9, h), bare: true, dotted: true, leaves: false },
  { kind: "WhatsApp conversation", channel: "private-enterprise.5.wp.3", subscribe: (h) => subscribeWhatsAppConversationEvents(client, 5, 3, h), bare: true, dotted: true, leaves: true },
  { kind: "chat", channel: "chat.abc", subscribe: (h) => subscribeChatEvents(client, "chat.abc", h), bare: true, dotted: false, leaves: true },
])("$kind events", ({ channel, subscribe, bare, dotted, leaves }) => {
  it("delivers the spellings its rule accepts, once each", () => {
    const handler = vi.fn();
    subscribe({ "thing.updated": handler });
    client.emit(channel, "thing.updated", { n: 1 });
    client.emit(channel, ".thing.updated", { n: 2 });
    client.emit(channel, "other.event", { n: 3 });
    const expected = [...(bare ? [[{ n: 1 }]] : []), ...(dotted ? [[{ n: 2 }]] : [])];
    expect(handler.mock.calls).toEqual(expected);
  });

  it("drops a malformed payload and still delivers the next event", () => {
    const handler = vi.fn();
    subscribe({ "thing.updated": handler });
    client.emit(channel, "thing.updated", "{not json");
    client.emit(channel, "thing.updated", { ok: true });
    expect(handler.mock.calls).toEqual([[{ ok: true }]]);
    expect(console.warn).toHaveBeenCalledWith(expect.stringContaining("malformed payload dropped"));
  });

  it("removes its handlers and leaves the channel only when its kind says so", () => {
    const handler = vi.fn();
    const remove = subscribe({ "thing.updated": handler });
    remove();
    client.emit(channel, "thing.updated", {});
    expect(handler).not.toHaveBeenCalled();
    expect(client.channels.has(channel)).toBe(!leaves);
    expect(client.channels.get(channel)?.bindingCount ?? 0).toBe(0);
  });
});

describe("environment channel", () => {
  it("logs a handler that throws and keeps delivering", () => {
    const delivered: unknown[] = [];
    subscribeEnvironmentEvents(client, 5, 9, {
      "card.updated": (payload) => {
        if ((payload as { bad?: boolean }).bad) throw new Error("boom");
        delivered.push(payload);
      },
    });
    client.emit("private-enterprise.5.environment.9", "card.updated", { bad: true });
    client.emit("private-enterprise.5.environment.9", ".card.updated", { id: 2 });
    expect(delivered).toEqual([{ id: 2 }]);
    expect(console.error).toHaveBeenCalledWith("[ws-debug] handler THREW env=9 event=card.updated", expect.any(Error));
  });

  it("warns about an event without a handler, ignoring protocol events", () => {
    subscribeEnvironmentEvents(client, 5, 9, { "card.updated": () => {} });
    client.emit("private-enterprise.5.environment.9", "card.archived", {});
    client.emit("private-enterprise.5.environment.9", "pusher:subscription_succeeded", {});
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(console.warn).toHaveBeenCalledWith("[ws-debug] NO HANDLER MATCHED env=9 event=card.archived");
  });

  it("subscribes once when two consumers open the same environment", () => {
    const first = vi.fn();
    const second = vi.fn();
    subscribeEnvironmentEvents(client, 5, 9, { "card.created": first });
    subscribeEnvironmentEvents(client, 5, 9, { "card.created": second });
    client.emit("private-enterprise.5.environment.9", "card.created", { id: 1 });
    expect(client.channels.size).toBe(1);
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([1, 1]);
  });
});

describe("operations wait for their ids", () => {
  it.each([
    ["enterprise", () => subscribeEnterpriseEvents(client, null, {})],
    ["enterprise-user", () => subscribeEnterpriseUserEventsMatched(client, 5, undefined, {})],
    ["user", () => subscribeUserEvents(client, null, {})],
    ["environment", () => subscribeEnvironmentEvents(client, 5, null, {})],
    ["chat", () => subscribeChatEvents(client, "", {})],
    ["presence", () => subscribePresence(client, null, { onMembers() {}, onMemberAdded() {}, onMemberRemoved() {} })],
  ])("%s does nothing without its ids", (_kind, subscribe) => {
    subscribe()();
    expect(client.subscribeCalls).toEqual([]);
  });

  it("the enterprise operation says so in the log", () => {
    subscribeEnterpriseEvents(client, undefined, {});
    expect(console.log).toHaveBeenCalledWith("[useEnterpriseWS] ID da empresa ausente, não inscrevendo.");
  });
});

describe("enterprise channel", () => {
  it("binds a name as it stands, so a consumer lists both spellings to accept both", () => {
    const updated = vi.fn();
    subscribeEnterpriseEvents(client, 5, { "environment.updated": updated });
    client.emit("private-enterprise.5", ".environment.updated", { environment: {} });
    expect(updated).not.toHaveBeenCalled();
    expect(console.log).toHaveBeenCalledWith("[useEnterpriseWS] Inscrevendo no canal da empresa:", 5);
  });

  it("logs every event it delivers", () => {
    subscribeEnterpriseEvents(client, 5, { "spreadsheet.import.updated": () => {} });
    client.emit("private-enterprise.5", "spreadsheet.import.updated", { status: "done" });
    expect(console.log).toHaveBeenCalledWith("[useEnterpriseWS] Evento recebido: spreadsheet.import.updated", { status: "done" });
  });
});

describe("presence", () => {
  it("reports the member list, arrivals and departures, then leaves", () => {
    const onMembers = vi.fn();
    const onMemberAdded = vi.fn();
    const onMemberRemoved = vi.fn();
    const remove = subscribePresence(client, 5, { onMembers, onMemberAdded, onMemberRemoved });
    const channel = "presence-enterprise.5";
    client.emit(channel, "pusher:subscription_succeeded", { members: { "7": { name: "Ana" } }, count: 1 });
    client.emit(channel, "pusher:member_added", { id: "8", info: { name: "Bia" } });
    client.emit(channel, "pusher:member_removed", { id: "7", info: { name: "Ana" } });
    expect(onMembers).toHaveBeenCalledWith([{ id: "7", info: { name: "Ana" } }]);
    expect(onMemberAdded).toHaveBeenCalledWith({ id: "8", info: { name: "Bia" } });
    expect(onMemberRemoved).toHaveBeenCalledWith({ id: "7", info: { name: "Ana" } });
    remove();
    expect(client.channels.has(channel)).toBe(false);
  });
});
