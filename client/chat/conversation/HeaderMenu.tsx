import { DropdownMenu } from "radix-ui";
import { Link2, LogOut, MoreVertical, Settings } from "lucide-react";
import { lazy, Suspense, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { ConfirmDialog } from "../../enterprise/components/Dialogs";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatDetail } from "../chatRecords";
import { useCanManageChannel } from "../channels/channelAccess";
import { canLeaveChannel, useLeaveChannel } from "../channels/useLeaveChannel";
import { chatMessagesPath } from "../useChatActions";

const ChannelSettingsDialog = lazy(() => import("../channels/ChannelSettingsDialog"));

const item = "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";

/** The conversation header's menu: the chat's link, a channel's settings, leaving a channel. */
export function HeaderMenu({ chat }: { chat: ChatDetail }) {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const canManage = useCanManageChannel(chat);
  const { leave, busy } = useLeaveChannel();
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [leaving, setLeaving] = useState(false);

  const isChannel = chat.kind === "channel";
  const copyLink = chat.kind !== "direct" && enterprise !== null;
  const settings = isChannel && canManage;
  const canLeave = canLeaveChannel(chat, user?.id);
  if (!copyLink && !settings && !canLeave) return null;

  const copy = () => {
    if (!enterprise) return;
    // The chat's own address in this app, without whatever the page's address carries besides.
    const link = `${window.location.origin}${chatMessagesPath(enterprise.uuid, chat.id)}`;
    navigator.clipboard.writeText(link).then(
      () => toast.success(t("chat_page.header.link_copied", "Link copied!"), { duration: 2_000 }),
      () => toast.error("Não foi possível copiar"),
    );
  };

  return (
    <>
      <DropdownMenu.Root>
        <DropdownMenu.Trigger data-testid="conversation-menu" aria-label={t("chat_page.conversation.more_options", "Mais opções")} title={t("chat_page.conversation.more_options", "Mais opções")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <MoreVertical className="size-4 text-zinc-500" aria-hidden />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content align="end" sideOffset={4} className="z-50 min-w-44 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
            {copyLink && (
              <DropdownMenu.Item className={item} onSelect={copy}>
                <Link2 className="size-4" aria-hidden /> {t("chat_page.header.copy_link", "Copy link")}
              </DropdownMenu.Item>
            )}
            {settings && (
              <DropdownMenu.Item className={item} data-testid="channel-settings-open" onSelect={() => setSettingsOpen(true)}>
                <Settings className="size-4" aria-hidden /> Configurações
              </DropdownMenu.Item>
            )}
            {canLeave && (
              <DropdownMenu.Item className={`${item} text-red-600`} onSelect={() => setLeaving(true)}>
                <LogOut className="size-4" aria-hidden /> {t("chat_page.conversation.leave", "Sair do canal")}
              </DropdownMenu.Item>
            )}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>
      {settingsOpen && (
        <Suspense fallback={null}>
          <ChannelSettingsDialog chatId={chat.id} onClose={() => setSettingsOpen(false)} />
        </Suspense>
      )}
      <ConfirmDialog
        open={leaving}
        title={t("chat_page.conversation.leave_title", "Sair do canal?")}
        description={t("chat_page.conversation.leave_description", { name: chat.name ?? "", defaultValue: "Você deixará de receber as mensagens de #{{name}}." })}
        confirmLabel={t("chat_page.conversation.leave", "Sair do canal")}
        busyLabel={t("leaving_enterprise_loading", "Saindo...")}
        cancelLabel={t("cancel", "Cancelar")}
        danger
        busy={busy}
        onOpenChange={setLeaving}
        onConfirm={() => void leave(chat).then(() => setLeaving(false))}
      />
    </>
  );
}
