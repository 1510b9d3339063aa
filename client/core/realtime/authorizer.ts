import type { ChannelAuthorizationHandler } from "pusher-js";
import { resolveEnterpriseUuid } from "../api/scope";
import { readText } from "../storage";

export interface AuthorizerOptions {
  /** Work service base URL (ends in "/api"). */
  baseUrl: string;
  currentPath?: () => string;
  fetchImpl?: typeof fetch;
}

/**
 * Authorises private and presence channels with the work service. This request goes around the
 * API client on purpose: it carries the token and the enterprise, never an environment scope.
 */
export function createChannelAuthorizer(options: AuthorizerOptions): ChannelAuthorizationHandler {
  const currentPath = options.currentPath ?? (() => window.location.pathname);
  return ({ socketId, channelName }, callback) => {
    const fetchImpl = options.fetchImpl ?? fetch;
    const headers: Record<string, string> = { "Content-Type": "application/json", Accept: "application/json" };
    const token = readText("local", "token");
    if (token) headers.Authorization = `Bearer ${token}`;
    const enterpriseUuid = resolveEnterpriseUuid(currentPath());
    if (enterpriseUuid) headers["X-Enterprise-Id"] = enterpriseUuid;

    fetchImpl(`${options.baseUrl}/broadcasting/auth`, {
      method: "POST",
      headers,
      body: JSON.stringify({ socket_id: socketId, channel_name: channelName }),
    })
      .then(async (response) => {
        if (!response.ok) throw new Error(`Channel authorisation failed with status ${response.status}`);
        return response.json() as Promise<Parameters<typeof callback>[1]>;
      })
      .then(
        (authorization) => callback(null, authorization),
        (failure: unknown) => callback(failure instanceof Error ? failure : new Error(String(failure)), null),
      );
  };
}
