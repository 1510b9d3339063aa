import { act, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FakeRealtimeClient } from "./fakeRealtimeClient";
import { RealtimeContext, useConnectionState, useUserEvents } from "./hooks";
import type { EventHandlers } from "./types";

let client: FakeRealtimeClient;
beforeEach(() => {
  client = new FakeRealtimeClient();
});
afterEach(() => vi.restoreAllMocks());

const withClient = (children: ReactNode) => <RealtimeContext.Provider value={client}>{children}</RealtimeContext.Provider>;

function UserListener({ userId, handlers }: { userId: number | null; handlers: EventHandlers }) {
  useUserEvents(userId, handlers);
  return null;
}

describe("long-lived subscriptions", () => {
  it("call the consumer's current handler without re-subscribing", () => {
    const first = vi.fn();
    const second = vi.fn();
    const view = render(withClient(<UserListener userId={7} handlers={{ "chat.message.received": first }} />));
    view.rerender(withClient(<UserListener userId={7} handlers={{ "chat.message.received": second }} />));
    client.emit("private-user.7", ".chat.message.received", { id: 1 });
    expect(first).not.toHaveBeenCalled();
    expect(second).toHaveBeenCalledWith({ id: 1 });
    expect(client.subscribeCalls).toEqual(["private-user.7"]);
  });

  it("move to the new channel when an id changes and stop hearing the old one", () => {
    const handler = vi.fn();
    const view = render(withClient(<UserListener userId={null} handlers={{ "user.invite.received": handler }} />));
    expect(client.subscribeCalls).toEqual([]);
    view.rerender(withClient(<UserListener userId={7} handlers={{ "user.invite.received": handler }} />));
    view.rerender(withClient(<UserListener userId={8} handlers={{ "user.invite.received": handler }} />));
    client.emit("private-user.7", "user.invite.received", { n: 7 });
    client.emit("private-user.8", "user.invite.received", { n: 8 });
    expect(handler.mock.calls).toEqual([[{ n: 8 }]]);
  });
});

function StateProbe() {
  return <span data-testid="state">{useConnectionState()}</span>;
}

describe("connection state", () => {
  it("follows the connection's changes", () => {
    const view = render(withClient(<StateProbe />));
    expect(view.getByTestId("state").textContent).toBe("initialized");
    act(() => client.changeState("connected"));
    expect(view.getByTestId("state").textContent).toBe("connected");
    act(() => client.changeState("unavailable"));
    expect(view.getByTestId("state").textContent).toBe("unavailable");
  });
});
