/**
 * Build-time settings (Vite env variables). The defaults point at the local work service, so a
 * plain build talks to what `./run` starts.
 */
export interface ClientSettings {
  /** Work service base URL; its path ends in "/api" and carries no trailing slash. */
  apiBaseUrl: string;
  realtime: { host: string; port: number; tls: boolean; key: string };
  gif: { url: string; key: string };
  /** Address of the help centre; empty hides the help link. */
  helpCenterUrl: string;
  /** The confirmation word a restore request carries, agreed with the work service. */
  restoreWord: string;
}

type Env = Partial<Record<keyof ImportMetaEnv, string>>;

export const DEFAULT_API_BASE_URL = "http://127.0.0.1:8000/api";

function text(value: string | undefined, fallback: string): string {
  const trimmed = value?.trim();
  return trimmed ? trimmed : fallback;
}

/** Outside addresses shown as links must be web pages; anything else is dropped. */
function webAddress(value: string | undefined): string {
  const trimmed = value?.trim() ?? "";
  return /^https?:\/\/[^\s]+$/i.test(trimmed) ? trimmed : "";
}

function port(value: string | undefined, fallback: number): number {
  const parsed = Number(value?.trim());
  return Number.isInteger(parsed) && parsed > 0 && parsed < 65536 ? parsed : fallback;
}

function flag(value: string | undefined, fallback: boolean): boolean {
  const normalised = value?.trim().toLowerCase();
  if (normalised === "true" || normalised === "1") return true;
  if (normalised === "false" || normalised === "0") return false;
  return fallback;
}

/** The key the local work service's GIF stand-in answers to. */
export const LOCAL_GIF_KEY = "local-gif-key";

export function readSettings(env: Env): ClientSettings {
  // Service paths are joined to the base as strings, so a trailing slash would double up.
  const apiBaseUrl = text(env.VITE_API_BASE_URL, DEFAULT_API_BASE_URL).replace(/\/+$/, "");
  return {
    apiBaseUrl,
    realtime: {
      host: text(env.VITE_REALTIME_HOST, "127.0.0.1"),
      port: port(env.VITE_REALTIME_PORT, 6001),
      tls: flag(env.VITE_REALTIME_TLS, false),
      key: text(env.VITE_REALTIME_KEY, "zibo-local-key"),
    },
    // The local work service stands in for the GIF provider, so a plain build works offline. A key
    // set to nothing on purpose stays empty: the GIF search then says that it has no key.
    gif: {
      url: text(env.VITE_GIF_SERVICE_URL, `${apiBaseUrl}/gif-service/v1`).replace(/\/+$/, ""),
      key: env.VITE_GIF_SERVICE_KEY === undefined ? LOCAL_GIF_KEY : env.VITE_GIF_SERVICE_KEY.trim(),
    },
    helpCenterUrl: webAddress(env.VITE_HELP_CENTER_URL),
    restoreWord: text(env.VITE_RESTORE_WORD, "RESTAURAR"),
  };
}

export const settings: ClientSettings = readSettings(import.meta.env);
