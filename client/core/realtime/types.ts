/**
 * The part of the realtime client the application uses. pusher-js satisfies it; tests use fakes.
 */
export type EventPayload = unknown;
export type EventHandler = (payload: EventPayload) => void;
export type EventHandlers = Readonly<Record<string, EventHandler>>;

export type ConnectionState = "initialized" | "connecting" | "connected" | "unavailable" | "failed" | "disconnected";

export interface ConnectionStateChange {
  previous: ConnectionState;
  current: ConnectionState;
}

export interface RealtimeChannel {
  bind(event: string, callback: (payload: EventPayload) => void): unknown;
  unbind(event?: string, callback?: (payload: EventPayload) => void): unknown;
  bind_global(callback: (event: string, payload: EventPayload) => void): unknown;
  unbind_global(callback?: (event: string, payload: EventPayload) => void): unknown;
}

export interface RealtimeConnectionEvents {
  readonly state: string;
  bind(event: "state_change", callback: (change: ConnectionStateChange) => void): unknown;
  unbind(event: "state_change", callback: (change: ConnectionStateChange) => void): unknown;
}

export interface RealtimeClient {
  subscribe(channelName: string): RealtimeChannel;
  unsubscribe(channelName: string): void;
  readonly connection: RealtimeConnectionEvents;
}

export type Unsubscribe = () => void;
