import { Dialog } from "radix-ui";
import { Plus, X } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useChat } from "../registry/ChatProvider";
import { ADD_ENTRY_KEYS, type DirectoryVariant } from "./directoryEntries";
import { DirectoryChatRow, PersonRow } from "./DirectoryRows";
import { useDirectory } from "./useDirectory";

/**
 * The chats of a directory variant that the sidebar does not list yet; picking one brings it back.
 * For channels it also leads to creating a new one, which the sidebar offers inline only while it has no channel.
 */
export default function AddChatDialog({ variant, onClose, onCreateChannel }: { variant: DirectoryVariant; onClose: () => void; onCreateChannel?: () => void }) {
  const { t } = useTranslation();
  const { chats } = useChat();
  const { rows, newPeople, partners, isLoading, openChat, openDirectChat } = useDirectory(variant);
  const missing = rows.filter((chat) => !chats[String(chat.id)]);
  // Partner people without a chat yet; their chats, if any, are among the rows.
  const newPartners = partners.flatMap((entry) => (entry.kind === "person" ? [entry.person] : []));
  const startWith = [...newPeople, ...newPartners];
  const empty = !isLoading && missing.length === 0 && startWith.length === 0;

  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/40" />
        <Dialog.Content
          data-testid="add-chat-dialog"
          aria-describedby={undefined}
          className="fixed top-1/2 left-1/2 z-50 flex max-h-[80vh] w-[min(28rem,90vw)] -translate-x-1/2 -translate-y-1/2 flex-col gap-3 rounded-lg bg-white p-4 shadow-xl dark:bg-zinc-900"
        >
          <div className="flex items-center justify-between">
            <Dialog.Title className="text-base font-semibold">{t(ADD_ENTRY_KEYS[variant])}</Dialog.Title>
            <Dialog.Close aria-label={t("close", "Fechar")} className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          {variant === "channels" && onCreateChannel && (
            <button
              type="button"
              data-testid="add-chat-create-channel"
              onClick={() => {
                onClose();
                onCreateChannel();
              }}
              className="flex h-8 items-center gap-2 rounded-md px-2 text-sm text-brand hover:bg-zinc-100 dark:hover:bg-zinc-800"
            >
              <Plus className="size-3.5" aria-hidden />
              Criar canal
            </button>
          )}
          {isLoading && <p className="text-sm text-zinc-500">{t("chat_page.sidebar.loading")}</p>}
          {empty && <p className="text-sm text-zinc-500">{t("chat_page.directories.add_empty", "Nada por aqui")}</p>}
          <ul className="flex flex-col gap-0.5 overflow-y-auto">
            {missing.map((chat) => (
              <DirectoryChatRow
                key={String(chat.id)}
                chat={chat}
                onOpen={(picked) => {
                  onClose();
                  void openChat(picked);
                }}
              />
            ))}
            {startWith.map((person) => (
              <PersonRow
                key={String(person.id)}
                person={person}
                onMessage={(picked) => {
                  onClose();
                  void openDirectChat(picked);
                }}
              />
            ))}
          </ul>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
