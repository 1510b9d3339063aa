import { Settings } from "lucide-react";
import { lazy, Suspense, useState } from "react";
import type { ChatDetail } from "../chatRecords";
import { useChannelEvents } from "./useChannelEvents";

const ChannelSettingsDialog = lazy(() => import("./ChannelSettingsDialog"));

/** The header's entry to a channel's settings; while it shows, the channel's changes arrive live. */
export function ChannelSettingsButton({ chat }: { chat: ChatDetail }) {
  const [open, setOpen] = useState(false);
  useChannelEvents(chat);
  return (
    <>
      <button
        type="button"
        data-testid="channel-settings-open"
        aria-label="Configurações do canal"
        title="Configurações do canal"
        onClick={() => setOpen(true)}
        className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800"
      >
        <Settings className="size-4 text-zinc-500" aria-hidden />
      </button>
      {open && (
        <Suspense fallback={null}>
          <ChannelSettingsDialog chatId={chat.id} onClose={() => setOpen(false)} />
        </Suspense>
      )}
    </>
  );
}
