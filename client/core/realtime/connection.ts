import Pusher from "pusher-js";
import { settings, type ClientSettings } from "../settings";
import { createChannelAuthorizer } from "./authorizer";
import type { ConnectionStateChange, RealtimeClient, Unsubscribe } from "./types";

/**
 * The window's one realtime connection. It opens before anyone signs in and stays for the
 * window's life; logging out does not close it. Only WebSocket transports are used.
 */
export function createRealtimeConnection(config: ClientSettings = settings): Pusher {
  const { host, port, tls, key } = config.realtime;
  return new Pusher(key, {
    cluster: "mt1",
    wsHost: host,
    wsPort: port,
    wssPort: port,
    forceTLS: tls,
    enabledTransports: ["ws", "wss"],
    disableStats: true,
    channelAuthorization: { customHandler: createChannelAuthorizer({ baseUrl: config.apiBaseUrl }) },
  });
}

let connection: RealtimeClient | null = null;

/** The connection of this window, created on first use (the boot asks for it first). */
export function getRealtimeConnection(): RealtimeClient {
  connection ??= createRealtimeConnection();
  return connection;
}

export function onConnectionStateChange(client: RealtimeClient, listener: (change: ConnectionStateChange) => void): Unsubscribe {
  client.connection.bind("state_change", listener);
  return () => client.connection.unbind("state_change", listener);
}
