import { MessagesSquare } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Navigate } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath } from "../useChatActions";

/** `/chat`: the open chat's messages when there is one, else an invitation to pick a chat. */
export default function ChatHomePage() {
  const { t } = useTranslation();
  const { currentChat } = useChat();
  const { enterprise } = useEnterpriseContext();
  usePageTitle(t("page_chat"));
  if (currentChat && enterprise) return <Navigate to={chatMessagesPath(enterprise.uuid, currentChat.id)} replace />;
  return (
    <div data-testid="chat-home" className="flex h-full flex-1 flex-col items-center justify-center gap-2 p-8 text-center">
      <MessagesSquare className="size-10 text-zinc-400" aria-hidden />
      <p className="font-medium">{t("chat_page.home.title", "Suas conversas")}</p>
      <p className="text-sm text-zinc-500">{t("chat_page.home.description", "Escolha uma conversa na barra lateral ou abra os diretórios para começar uma nova.")}</p>
    </div>
  );
}
