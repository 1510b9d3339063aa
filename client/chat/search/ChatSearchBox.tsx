import { useQuery } from "@tanstack/react-query";
import { Search, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { isServiceError } from "../../core/api/serviceError";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatSummary } from "../chatRecords";
import { ChatAvatar } from "../components/ChatAvatar";
import { useChat } from "../registry/ChatProvider";
import { chatMessagePath, chatMessagesPath } from "../useChatActions";
import { Highlighted } from "./Highlighted";
import { chatsNamed, isSearchShortcut, KIND_LABELS, SEARCH_DEBOUNCE_MS, searchIntent } from "./searchInput";
import { hitText, snippetAround } from "./searchResults";
import { searchKeys, searchService } from "./searchService";

export function chatSearchPath(enterpriseUuid: string, chatId: number | string, text: string, global: boolean): string {
  const query = new URLSearchParams({ q: text });
  if (global) query.set("global", "true");
  return `/c/${enterpriseUuid}/chat/${encodeURIComponent(String(chatId))}/search?${query.toString()}`;
}

function useDebounced(value: string, delay: number): string {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(value), delay);
    return () => clearTimeout(timer);
  }, [value, delay]);
  return settled;
}

const row = "flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-zinc-100 dark:hover:bg-zinc-800";

/**
 * The search box of a conversation's header. Cmd/Ctrl+F opens and closes it; inside a chat it
 * is scoped to that chat until the chip is removed.
 */
export function ChatSearchBox({ chat }: { chat: ChatSummary }) {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { enterprise } = useEnterpriseContext();
  const { chats } = useChat();
  const [open, setOpen] = useState(false);
  const [text, setText] = useState("");
  const [scoped, setScoped] = useState(true);
  const input = useRef<HTMLInputElement>(null);
  const settled = useDebounced(text, SEARCH_DEBOUNCE_MS);
  const intent = searchIntent(settled);
  const scope = scoped ? chat : null;

  useEffect(() => setScoped(true), [chat.id]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isSearchShortcut(event)) return;
      event.preventDefault();
      setOpen((was) => !was);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  useEffect(() => {
    if (!open) return;
    const timer = setTimeout(() => input.current?.focus(), 50);
    return () => clearTimeout(timer);
  }, [open]);

  const term = intent.kind === "messages" ? intent.term : "";
  const inChat = useQuery({
    queryKey: searchKeys.inChat(scope?.id ?? "", term, 1),
    queryFn: () => searchService.messagesIn(scope?.id ?? "", term, 1),
    enabled: open && term !== "" && scope !== null,
  });
  const global = useQuery({
    queryKey: searchKeys.global(enterprise?.id ?? null, term),
    queryFn: () => searchService.chatsWith(term, 1),
    enabled: open && term !== "" && scope === null,
  });
  const answer = scope ? inChat : global;

  const close = () => {
    setOpen(false);
    setText("");
  };
  const openSearchPage = () => {
    const typed = text.trim();
    if (!enterprise || typed === "" || typed.startsWith("@")) return;
    close();
    navigate(chatSearchPath(enterprise.uuid, chat.id, typed, scope === null));
  };

  if (!open) {
    return (
      <button type="button" aria-label={t("search_button", "Buscar")} title={`${t("search_button", "Buscar")} (Ctrl+F)`} data-testid="chat-search-open" onClick={() => setOpen(true)} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        <Search className="size-4 text-zinc-500" aria-hidden />
      </button>
    );
  }

  const failure = answer.error && isServiceError(answer.error) ? answer.error.message : answer.error ? "Erro desconhecido ao buscar mensagens" : null;
  return (
    <div className="relative" data-testid="chat-search">
      <div className="flex w-72 items-center gap-1 rounded-md border border-zinc-300 px-1.5 py-0.5 dark:border-zinc-700">
        <Search className="size-4 shrink-0 text-zinc-500" aria-hidden />
        {scope && (
          <span data-testid="chat-search-scope" className="flex max-w-24 shrink-0 items-center gap-1 rounded bg-zinc-100 px-1 text-xs dark:bg-zinc-800">
            <ChatAvatar chat={scope} size={14} />
            <span className="truncate">{scope.name}</span>
            <button type="button" aria-label={t("chat_page.search.search_everywhere", "Buscar em todas as conversas")} onClick={() => setScoped(false)}>
              <X className="size-3" aria-hidden />
            </button>
          </span>
        )}
        <input
          ref={input}
          value={text}
          aria-label={t("chat_page.search.search_messages", "Buscar mensagens")}
          placeholder={scope ? t("chat_page.search.in_this_chat", "Buscar nesta conversa") : t("chat_page.search.messages_or_chat", "Buscar mensagens ou @conversa")}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Backspace" && text === "" && scope) setScoped(false);
            if (event.key === "Escape") close();
            if (event.key === "Enter") openSearchPage();
          }}
          className="min-w-0 flex-1 bg-transparent py-0.5 text-sm outline-none"
        />
      </div>
      {intent.kind !== "none" && (
        <div data-testid="chat-search-results" className="absolute top-full right-0 z-30 mt-1 max-h-96 w-96 overflow-y-auto rounded-md border border-zinc-200 bg-white p-1 shadow-lg dark:border-zinc-700 dark:bg-zinc-900">
          {intent.kind === "chats" && <ChatMatches chats={chatsNamed(Object.values(chats), intent.term)} onPick={(picked) => {
            close();
            if (enterprise) navigate(chatMessagesPath(enterprise.uuid, picked.id));
          }} />}
          {intent.kind === "messages" && answer.isPending && <p className="px-2 py-1.5 text-sm text-zinc-500">Buscando...</p>}
          {intent.kind === "messages" && failure && <p className="px-2 py-1.5 text-sm text-red-600">{failure}</p>}
          {intent.kind === "messages" && answer.isSuccess && answer.data.data.length === 0 && <p className="px-2 py-1.5 text-sm text-zinc-500">Nenhum resultado encontrado.</p>}
          {intent.kind === "messages" && scope && inChat.data?.data.map((hit) => (
            <button key={String(hit.id)} type="button" data-testid="chat-search-hit" className={`${row} flex-col items-start`} onClick={() => enterprise && navigate(chatMessagePath(enterprise.uuid, scope.id, hit.id))}>
              <span className="text-xs font-medium">{hit.sender?.name ?? "Webhook"}</span>
              <span className="line-clamp-2 text-xs text-zinc-600 dark:text-zinc-300">
                <Highlighted text={snippetAround(hitText(hit), intent.term, 60)} query={intent.term} />
              </span>
            </button>
          ))}
          {intent.kind === "messages" && !scope && global.data?.data.map((summary) => (
            <button
              key={String(summary.chat_id)}
              type="button"
              data-testid="chat-search-chat"
              className={row}
              onClick={() => {
                close();
                if (enterprise) navigate(chatSearchPath(enterprise.uuid, summary.chat_id, intent.term, false));
              }}
            >
              <span className="min-w-0 flex-1 truncate">{chats[String(summary.chat_id)]?.name ?? summary.chat_name ?? "Conversa"}</span>
              <span className="text-xs text-zinc-500">
                {summary.messages_count ?? 0} mensagens encontradas
              </span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}

function ChatMatches({ chats, onPick }: { chats: ChatSummary[]; onPick: (chat: ChatSummary) => void }) {
  if (chats.length === 0) return <p className="px-2 py-1.5 text-sm text-zinc-500">Nenhuma conversa encontrada</p>;
  return (
    <>
      {chats.map((chat) => (
        <button key={String(chat.id)} type="button" data-testid="chat-search-chat" className={row} onClick={() => onPick(chat)}>
          <ChatAvatar chat={chat} size={20} />
          <span className="min-w-0 flex-1 truncate">{chat.name}</span>
          <span className="text-xs text-zinc-500">{KIND_LABELS[String(chat.kind)] ?? ""}</span>
        </button>
      ))}
    </>
  );
}
