import { settings } from "../../../core/settings";

/**
 * The GIF provider: search, or trending for an empty query, 24 per page. Its address and key are
 * settings (the local work service stands in for it); images are loaded only from https
 * addresses or from the provider's own origin.
 */
export const GIFS_PER_PAGE = 24;
export const GIF_LOAD_ERROR = "Erro ao carregar GIFs";
export const GIF_KEY_MISSING = "A chave do serviço de GIFs não está configurada.";

export interface GifImage {
  url: string;
  width: number | null;
  height: number | null;
}

export interface GifItem {
  id: string;
  description: string;
  preview: GifImage;
  full: GifImage;
}

export interface GifPage {
  items: GifItem[];
  /** The page to ask for next, or null after the last one. */
  nextPage: number | null;
}

export interface GifProvider {
  url: string;
  key: string;
}

export class GifServiceError extends Error {}

/** https anywhere, plain http only from the provider's own origin (the local stand-in). */
export function isAllowedGifAddress(address: unknown, providerUrl: string): address is string {
  if (typeof address !== "string") return false;
  try {
    const url = new URL(address);
    if (url.protocol === "https:") return true;
    return url.protocol === "http:" && url.origin === new URL(providerUrl).origin;
  } catch {
    return false;
  }
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);
const size = (value: unknown) => (typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null);

function imageOf(file: Record<string, unknown>, order: readonly string[], providerUrl: string): GifImage | null {
  for (const name of order) {
    const sized = file[name];
    const gif = isRecord(sized) && isRecord(sized.gif) ? sized.gif : null;
    if (gif && isAllowedGifAddress(gif.url, providerUrl)) return { url: gif.url, width: size(gif.width), height: size(gif.height) };
  }
  return null;
}

const text = (value: unknown) => (typeof value === "string" && value.trim() !== "" ? value : null);

/** The provider's answer as a page: items without a full image (or an address we may load) are dropped. */
export function gifPageOf(answer: unknown, providerUrl: string): GifPage {
  const body = isRecord(answer) && isRecord(answer.data) ? answer.data : {};
  const list = Array.isArray(body.data) ? body.data : [];
  const items: GifItem[] = [];
  for (const entry of list) {
    if (!isRecord(entry) || !isRecord(entry.file)) continue;
    const id = typeof entry.id === "number" || typeof entry.id === "string" ? String(entry.id) : "";
    const full = imageOf(entry.file, ["md", "hd", "sm"], providerUrl);
    if (id === "" || !full) continue;
    const preview = imageOf(entry.file, ["sm", "xs", "md"], providerUrl) ?? full;
    items.push({ id, description: text(entry.title) ?? text(entry.slug) ?? "GIF", preview, full });
  }
  const current = typeof body.current_page === "number" && Number.isInteger(body.current_page) ? body.current_page : 1;
  return { items, nextPage: body.has_next === true ? current + 1 : null };
}

/** The request address of one page: trending when the query is empty. */
export function gifRequestUrl(provider: GifProvider, query: string, page: number): string {
  const operation = query.trim() === "" ? "trending" : "search";
  const params = new URLSearchParams({ per_page: String(GIFS_PER_PAGE), page: String(page) });
  if (operation === "search") params.set("q", query.trim());
  return `${provider.url}/${encodeURIComponent(provider.key)}/gifs/${operation}?${params}`;
}

/** One page of GIFs; every request fails at once while the key is not set. */
export async function fetchGifPage(query: string, page: number, provider: GifProvider = settings.gif): Promise<GifPage> {
  if (provider.key === "") throw new GifServiceError(GIF_KEY_MISSING);
  let response: Response;
  try {
    // No credentials: the provider is outside the work service and gets no cookies or token.
    response = await fetch(gifRequestUrl(provider, query, page), { credentials: "omit" });
  } catch {
    throw new GifServiceError(GIF_LOAD_ERROR);
  }
  if (!response.ok) throw new GifServiceError(GIF_LOAD_ERROR);
  const answer: unknown = await response.json().catch(() => null);
  return gifPageOf(answer, provider.url);
}

/** The chosen GIF as a file to attach, "gif-<id>.gif"; null when the download fails (only logged). */
export async function downloadGif(item: GifItem, provider: GifProvider = settings.gif): Promise<File | null> {
  if (!isAllowedGifAddress(item.full.url, provider.url)) return null;
  try {
    const response = await fetch(item.full.url, { credentials: "omit" });
    if (!response.ok) {
      console.error("Falha ao baixar GIF: ", response.status);
      return null;
    }
    const blob = await response.blob();
    return new File([blob], `gif-${item.id}.gif`, { type: blob.type || "image/gif" });
  } catch (failure) {
    console.error("Falha ao baixar GIF: ", failure);
    return null;
  }
}

/**
 * Numbers requests so that only the newest one's answer is used: a slow answer to an older query
 * (or to a page of it) arriving late is dropped.
 */
export class LatestRequest {
  private last = 0;

  begin(): number {
    this.last += 1;
    return this.last;
  }

  isLatest(ticket: number): boolean {
    return ticket === this.last;
  }
}
