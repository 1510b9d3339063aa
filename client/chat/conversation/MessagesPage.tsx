import { useTranslation } from "react-i18next";
import { useMemo } from "react";
import { useLocation, useParams, useSearchParams } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { ChatPageHeader } from "./ChatPageHeader";
import { ConversationView, type JumpRequest } from "./ConversationView";
import { ProfilePanelProvider } from "./ProfilePanel";
import { useOpenConversation } from "./useOpenConversation";

/** A chat's messages page: its header, its messages and the composer. */
export default function MessagesPage() {
  const { t } = useTranslation();
  const { chat_id: chatId } = useParams();
  const { chat, isLoading, error } = useOpenConversation(chatId);
  // `?message=<id>` opens the conversation at that message; every navigation to it is a new request.
  const [params] = useSearchParams();
  const { key } = useLocation();
  const messageId = params.get("message");
  const jump = useMemo<JumpRequest | null>(() => (messageId ? { messageId, token: key } : null), [messageId, key]);
  usePageTitle(chat?.name ?? t("page_chat"));

  if (isLoading) return <p className="p-6 text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>;
  if (error || !chat) {
    return (
      <div data-testid="conversation-missing" className="flex flex-1 flex-col items-center justify-center gap-1 p-8 text-center">
        <p className="font-medium">{t("chat_page.messages.not_found", "Conversa não encontrada")}</p>
        <p className="text-sm text-zinc-500">{t("chat_page.messages.not_found_description", "Ela pode ter sido removida ou você não tem acesso a ela.")}</p>
      </div>
    );
  }
  return (
    <ProfilePanelProvider>
      <section data-testid="conversation" data-chat-id={String(chat.id)} className="flex h-full flex-col">
        <ChatPageHeader chat={chat} />
        <ConversationView key={String(chat.id)} chat={chat} jump={jump} />
      </section>
    </ProfilePanelProvider>
  );
}
