// Realtime clients for the tests: the real pusher-js client, authorised through the
// service's /broadcasting/auth the way the desktop client does it, and a raw socket.
import Pusher, { type Channel } from "pusher-js";
import WebSocket from "ws";
import { realtimeApp, type RunningService } from "./service";

export type Authorise = (
  socketId: string,
  channelName: string,
) => Promise<{ auth: string; channel_data?: string }>;

/** Asks the service's /broadcasting/auth, as the desktop client does. */
export function serviceAuthoriser(service: RunningService, token: string | null): Authorise {
  return async (socketId, channelName) => {
    const headers: Record<string, string> = { "Content-Type": "application/json" };
    if (token) headers.Authorization = `Bearer ${token}`;
    const response = await fetch(`${service.apiUrl}/broadcasting/auth`, {
      method: "POST",
      headers,
      body: JSON.stringify({ socket_id: socketId, channel_name: channelName }),
    });
    if (!response.ok) throw new Error(`authorisation refused with ${response.status}`);
    return (await response.json()) as { auth: string; channel_data?: string };
  };
}

export function pusherClient(
  service: RunningService,
  token: string | null,
  authorise: Authorise = serviceAuthoriser(service, token),
): Pusher {
  return new Pusher(realtimeApp.key, {
    cluster: "mt1",
    wsHost: service.realtimeHost,
    wsPort: service.realtimePort,
    forceTLS: false,
    enabledTransports: ["ws"],
    disableStats: true,
    channelAuthorization: {
      customHandler: ({ socketId, channelName }, callback) => {
        authorise(socketId, channelName)
          .then((answer) => callback(null, answer))
          .catch((error: unknown) => callback(error instanceof Error ? error : new Error(String(error)), null));
      },
    },
  });
}

export function connected(pusher: Pusher): Promise<string> {
  return new Promise((resolve) => {
    if (pusher.connection.state === "connected") return resolve(pusher.connection.socket_id);
    pusher.connection.bind("connected", () => resolve(pusher.connection.socket_id));
  });
}

/** Subscribes and settles on success or on the authorisation failure. */
export function subscribe<T extends Channel>(pusher: Pusher, name: string): Promise<T> {
  const channel = pusher.subscribe(name) as T;
  return new Promise((resolve, reject) => {
    channel.bind("pusher:subscription_succeeded", () => resolve(channel));
    channel.bind("pusher:subscription_error", (error: unknown) =>
      reject(new Error(`subscription to ${name} failed: ${JSON.stringify(error)}`)),
    );
  });
}

export function nextEvent<T = unknown>(channel: Channel, event: string): Promise<T> {
  return new Promise((resolve) => {
    const handler = (data: T) => {
      channel.unbind(event, handler);
      resolve(data);
    };
    channel.bind(event, handler);
  });
}

export interface ProtocolMessage {
  event: string;
  channel?: string;
  data?: unknown;
}

/** A bare WebSocket speaking the protocol by hand, recording what arrives. */
export class RawSocket {
  readonly messages: ProtocolMessage[] = [];
  closeCode: number | null = null;
  private readonly socket: WebSocket;
  private waiters: (() => void)[] = [];

  constructor(service: RunningService, path = `/app/${realtimeApp.key}?protocol=7&client=test&version=1`) {
    this.socket = new WebSocket(`ws://${service.realtimeHost}:${service.realtimePort}${path}`);
    this.socket.on("message", (raw: Buffer) => {
      this.messages.push(JSON.parse(raw.toString()) as ProtocolMessage);
      this.notify();
    });
    this.socket.on("close", (code: number) => {
      this.closeCode = code;
      this.notify();
    });
  }

  send(payload: string | object): void {
    this.socket.send(typeof payload === "string" ? payload : JSON.stringify(payload));
  }

  async message(event: string): Promise<ProtocolMessage> {
    for (;;) {
      const found = this.messages.find((m) => m.event === event);
      if (found) return found;
      if (this.closeCode !== null) throw new Error(`closed with ${this.closeCode} before ${event}`);
      await this.change();
    }
  }

  /** Waits until what has arrived satisfies the check. */
  async until(check: (messages: ProtocolMessage[]) => boolean): Promise<void> {
    while (!check(this.messages)) {
      if (this.closeCode !== null) throw new Error(`closed with ${this.closeCode}`);
      await this.change();
    }
  }

  async closed(): Promise<number> {
    while (this.closeCode === null) await this.change();
    return this.closeCode;
  }

  async socketId(): Promise<string> {
    const established = await this.message("pusher:connection_established");
    return (JSON.parse(established.data as string) as { socket_id: string }).socket_id;
  }

  terminate(): void {
    this.socket.terminate();
  }

  private change(): Promise<void> {
    return new Promise((resolve) => this.waiters.push(resolve));
  }

  private notify(): void {
    const waiters = this.waiters;
    this.waiters = [];
    for (const wake of waiters) wake();
  }
}
