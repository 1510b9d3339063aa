import { X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useEnvironmentChatQuery } from "../chatQueries";
import { ConversationHeader } from "../conversation/ConversationHeader";
import { ConversationView } from "../conversation/ConversationView";
import { ProfilePanelProvider } from "../conversation/ProfilePanel";
import { useChat } from "../registry/ChatProvider";
import { useChatActions } from "../useChatActions";

/** The side panel of an environment page with that environment's chat, in compact form. */
export function EnvironmentChatPanel({ environmentId, onClose }: { environmentId: string | number; onClose: () => void }) {
  const { t } = useTranslation();
  const query = useEnvironmentChatQuery(environmentId);
  const { chats } = useChat();
  const { toggleFavorite } = useChatActions();
  const detail = query.data ?? null;
  const chat = detail ? { ...detail, ...(chats[String(detail.id)] ?? {}) } : null;

  return (
    <aside data-testid="environment-chat-panel" className="flex h-full w-80 shrink-0 flex-col border-l border-zinc-200 bg-white lg:w-[350px] dark:border-zinc-800 dark:bg-zinc-950">
      <div className="flex items-center justify-between border-b border-zinc-200 px-3 py-2 dark:border-zinc-800">
        <h2 className="text-sm font-semibold">Conversas do ambiente</h2>
        <button type="button" onClick={onClose} aria-label={t("close", "Fechar")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <X className="size-4" aria-hidden />
        </button>
      </div>
      {query.isPending ? (
        <p className="p-4 text-sm text-zinc-500">Carregando chat...</p>
      ) : chat ? (
        <ProfilePanelProvider>
          <div className="flex min-h-0 flex-1 flex-col">
            <ConversationHeader chat={chat} isFavorite={chat.is_favorite === true} onToggleFavorite={() => void toggleFavorite(chat.id)} />
            <ConversationView key={String(chat.id)} chat={chat} />
          </div>
        </ProfilePanelProvider>
      ) : (
        <div data-testid="environment-chat-empty" className="flex flex-1 flex-col items-center justify-center gap-1 p-6 text-center">
          <p className="font-medium">Nenhuma conversa encontrada</p>
          <p className="text-sm text-zinc-500">Este ambiente ainda não possui um canal de chat associado.</p>
        </div>
      )}
    </aside>
  );
}
