import { workService } from "../../core/api/workService";
import { serviceCall } from "../../core/api/serviceError";
import type { ChatHitSummary, MessageHit, SearchPage } from "./searchRecords";

const FALLBACK = "Erro desconhecido ao buscar mensagens";

function pageOf<T>(body: Partial<SearchPage<T>> | null | undefined): SearchPage<T> {
  return {
    data: Array.isArray(body?.data) ? body.data : [],
    current_page: typeof body?.current_page === "number" ? body.current_page : 1,
    last_page: typeof body?.last_page === "number" ? body.last_page : 1,
    total: typeof body?.total === "number" ? body.total : 0,
  };
}

/** GET /chats/search: message hits within one chat, or per-chat counts across every chat. */
export const searchService = {
  messagesIn: (chatId: number | string, search: string, page = 1) =>
    serviceCall(workService.get<Partial<SearchPage<MessageHit>>>("/chats/search", { params: { search, chat_id: chatId, page } }), {
      fallbackMessage: FALLBACK,
    }).then((body) => pageOf<MessageHit>(body)),
  chatsWith: (search: string, page = 1) =>
    serviceCall(workService.get<Partial<SearchPage<ChatHitSummary>>>("/chats/search", { params: { search, page } }), {
      fallbackMessage: FALLBACK,
    }).then((body) => pageOf<ChatHitSummary>(body)),
};

export const searchKeys = {
  inChat: (chatId: number | string, search: string, page: number) => ["chat-search", String(chatId), search, page] as const,
  global: (enterpriseId: number | null, search: string) => ["chat-search-global", enterpriseId, search] as const,
};
