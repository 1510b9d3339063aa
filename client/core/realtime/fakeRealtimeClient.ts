import type { ConnectionState, ConnectionStateChange, EventPayload, RealtimeChannel, RealtimeClient } from "./types";

/** An in-memory stand-in for the realtime client that dispatches like the protocol library. */
export class FakeChannel implements RealtimeChannel {
  private readonly byName = new Map<string, Set<(payload: EventPayload) => void>>();
  private readonly global = new Set<(event: string, payload: EventPayload) => void>();

  bind(event: string, callback: (payload: EventPayload) => void): void {
    if (!this.byName.has(event)) this.byName.set(event, new Set());
    this.byName.get(event)?.add(callback);
  }
  unbind(event?: string, callback?: (payload: EventPayload) => void): void {
    if (event === undefined) return this.byName.clear();
    if (callback === undefined) this.byName.delete(event);
    else this.byName.get(event)?.delete(callback);
  }
  bind_global(callback: (event: string, payload: EventPayload) => void): void {
    this.global.add(callback);
  }
  unbind_global(callback?: (event: string, payload: EventPayload) => void): void {
    if (callback === undefined) this.global.clear();
    else this.global.delete(callback);
  }
  emit(event: string, payload: EventPayload): void {
    for (const callback of this.global) callback(event, payload);
    for (const callback of this.byName.get(event) ?? []) callback(payload);
  }
  get bindingCount(): number {
    let count = this.global.size;
    for (const callbacks of this.byName.values()) count += callbacks.size;
    return count;
  }
}

export class FakeRealtimeClient implements RealtimeClient {
  readonly channels = new Map<string, FakeChannel>();
  readonly subscribeCalls: string[] = [];
  private readonly stateListeners = new Set<(change: ConnectionStateChange) => void>();
  private currentState: ConnectionState = "initialized";

  readonly connection: RealtimeClient["connection"];

  constructor() {
    const stateOf = () => this.currentState;
    this.connection = {
      get state(): string {
        return stateOf();
      },
      bind: (_event: "state_change", callback: (change: ConnectionStateChange) => void) => {
        this.stateListeners.add(callback);
      },
      unbind: (_event: "state_change", callback: (change: ConnectionStateChange) => void) => {
        this.stateListeners.delete(callback);
      },
    };
  }

  subscribe(channelName: string): FakeChannel {
    this.subscribeCalls.push(channelName);
    let channel = this.channels.get(channelName);
    if (!channel) {
      channel = new FakeChannel();
      this.channels.set(channelName, channel);
    }
    return channel;
  }
  unsubscribe(channelName: string): void {
    this.channels.delete(channelName);
  }
  emit(channelName: string, event: string, payload: EventPayload): void {
    this.channels.get(channelName)?.emit(event, payload);
  }
  changeState(current: ConnectionState): void {
    const change = { previous: this.currentState, current };
    this.currentState = current;
    for (const listener of this.stateListeners) listener(change);
  }
}
