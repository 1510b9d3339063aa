import { useQuery } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams, useSearchParams } from "react-router";
import { isServiceError } from "../../core/api/serviceError";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useChat } from "../registry/ChatProvider";
import { chatMessagePath } from "../useChatActions";
import { chatSearchPath } from "./ChatSearchBox";
import { Highlighted } from "./Highlighted";
import { isSearchShortcut, MIN_SEARCH_LENGTH } from "./searchInput";
import { hitDate, hitDateLabel, hitText, mergeHits, pageOf, pageParam, placeLabel, snippetAround, type LabelledHit } from "./searchResults";
import { searchKeys, searchService } from "./searchService";


/** Every hit across the chats the service found: one scoped query per chat, merged newest first. */
function useGlobalHits(text: string, enabled: boolean) {
  const { enterprise } = useEnterpriseContext();
  const { chats } = useChat();
  return useQuery({
    queryKey: [...searchKeys.global(enterprise?.id ?? null, text), "hits"],
    enabled,
    queryFn: async () => {
      const summaries = (await searchService.chatsWith(text, 1)).data;
      const groups = await Promise.all(
        summaries.map(async (summary) => {
          const known = chats[String(summary.chat_id)];
          return {
            chatId: String(summary.chat_id),
            chatName: known?.name ?? summary.chat_name ?? "Conversa",
            chatKind: (known?.kind as string | undefined) ?? summary.chat_type ?? null,
            hits: (await searchService.messagesIn(summary.chat_id, text, 1)).data,
          };
        }),
      );
      return mergeHits(groups);
    },
  });
}

/** `/chat/{chat_id}/search?q=…[&global=true][&page=n]`: the hits of a search, paged. */
export default function SearchPage() {
  const { t, i18n } = useTranslation();
  const navigate = useNavigate();
  const { chat_id: chatId = "" } = useParams();
  const [params] = useSearchParams();
  const { enterprise } = useEnterpriseContext();
  const { chats } = useChat();
  const text = (params.get("q") ?? "").trim();
  const global = params.get("global") === "true";
  const page = pageParam(params.get("page"));
  const [draft, setDraft] = useState(text);
  const field = useRef<HTMLInputElement>(null);
  const searchable = Array.from(text).length >= MIN_SEARCH_LENGTH;
  const chat = chats[chatId];
  usePageTitle(t("result_in_search", "Resultados da busca"));
  useEffect(() => setDraft(text), [text]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSearchShortcut(event)) return;
      event.preventDefault();
      field.current?.focus();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);

  const scoped = useQuery({
    queryKey: searchKeys.inChat(chatId, text, page),
    queryFn: () => searchService.messagesIn(chatId, text, page),
    enabled: !global && searchable && chatId !== "",
  });
  const merged = useGlobalHits(text, global && searchable);

  let hits: LabelledHit[] = [];
  let lastPage = 1;
  let total = 0;
  if (global && merged.data) {
    const paged = pageOf(merged.data, page);
    hits = paged.items;
    lastPage = paged.lastPage;
    total = merged.data.length;
  } else if (!global && scoped.data) {
    const name = chat?.name ?? "Conversa";
    hits = mergeHits([{ chatId, chatName: name, chatKind: (chat?.kind as string | undefined) ?? null, hits: scoped.data.data }]);
    lastPage = scoped.data.last_page;
    total = scoped.data.total;
  }
  const query = global ? merged : scoped;
  const failure = query.error ? (isServiceError(query.error) ? query.error.message : "Erro desconhecido ao buscar mensagens") : null;
  const now = new Date();
  const base = enterprise ? `/c/${enterprise.uuid}` : "";

  const go = (nextPage: number) => {
    const next = new URLSearchParams(params);
    next.set("page", String(nextPage));
    navigate({ search: next.toString() });
  };
  const open = (hit: LabelledHit) => {
    if (!enterprise) return;
    navigate(chatMessagePath(enterprise.uuid, hit.chatId, hit.id));
  };

  return (
    <section data-testid="search-page" className="mx-auto flex w-full max-w-3xl flex-col gap-4 p-6">
      <form
        className="flex gap-2"
        onSubmit={(event) => {
          event.preventDefault();
          if (enterprise && draft.trim() !== "") navigate(chatSearchPath(enterprise.uuid, chatId, draft.trim(), global));
        }}
      >
        <input
          ref={field}
          value={draft}
          onChange={(event) => setDraft(event.target.value)}
          aria-label={t("searching_messages_related", "Buscar mensagens")}
          className="min-w-0 flex-1 rounded-md border border-zinc-300 px-3 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-800"
        />
        <button type="submit" className="rounded-md bg-brand px-4 py-1.5 text-sm font-medium text-white">
          {t("search_button", "Buscar")}
        </button>
      </form>
      <div className="flex items-center gap-2 text-sm text-zinc-600 dark:text-zinc-400">
        <span>{global ? t("all_conversations", "Todas as conversas") : chat?.name ?? ""}</span>
        {chatId !== "" && (
          <Link to={`${base}/chat/${encodeURIComponent(chatId)}/messages`} className="ml-auto text-brand hover:underline">
            {t("go_chat", "Ir para a conversa")}
          </Link>
        )}
      </div>
      {!searchable && <p className="text-sm text-zinc-500">{t("chat_page.search.too_short", "Digite ao menos 2 caracteres para buscar.")}</p>}
      {searchable && query.isPending && <p className="text-sm text-zinc-500">{t("searching_results", "Buscando...")}</p>}
      {failure && <p className="text-sm text-red-600">{failure}</p>}
      {searchable && query.isSuccess && hits.length === 0 && <p className="text-sm text-zinc-500">{t("no_messages_found", "Nenhuma mensagem encontrada.")}</p>}
      {hits.length > 0 && <p className="text-sm text-zinc-500">{t("results_text", { count: total, defaultValue: "{{count}} resultados" })}</p>}
      <ul className="flex flex-col gap-1">
        {hits.map((hit) => (
          <li key={`${hit.chatId}:${String(hit.id)}`}>
            <button type="button" data-testid="search-hit" onClick={() => open(hit)} className="flex w-full flex-col gap-1 rounded-md px-3 py-2 text-left hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <span className="flex items-center gap-2 text-xs text-zinc-500">
                <span className="font-medium text-zinc-800 dark:text-zinc-200">{hit.sender?.name ?? "Webhook"}</span>
                <span>{placeLabel(hit.chatKind, hit.chatName, t("direct_message_label", "Mensagem direta"))}</span>
                <span className="ml-auto">{hitDateLabel(hitDate(hit.created_at), now, { t, language: i18n.language })}</span>
              </span>
              <span className="text-sm break-words whitespace-pre-wrap">
                <Highlighted text={snippetAround(hitText(hit), text)} query={text} />
              </span>
            </button>
          </li>
        ))}
      </ul>
      {lastPage > 1 && (
        <nav className="flex items-center justify-center gap-3 text-sm" aria-label={t("chat_page.search.pages", "Páginas")}>
          <button type="button" disabled={page <= 1} onClick={() => go(page - 1)} className="rounded-md border border-zinc-300 px-3 py-1 disabled:opacity-40 dark:border-zinc-700">
            {t("previous", "Anterior")}
          </button>
          <span>
            {page} / {lastPage}
          </span>
          <button type="button" disabled={page >= lastPage} onClick={() => go(page + 1)} className="rounded-md border border-zinc-300 px-3 py-1 disabled:opacity-40 dark:border-zinc-700">
            {t("next", "Próxima")}
          </button>
        </nav>
      )}
    </section>
  );
}
