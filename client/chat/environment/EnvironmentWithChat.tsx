import { MessageCircle } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useEnvironment } from "../../core/holders/EnvironmentProvider";
import { EnvironmentChatPanel } from "./EnvironmentChatPanel";

/** An environment page with the button that opens the environment's chat beside it. */
export default function EnvironmentWithChat({ children }: { children: ReactNode }) {
  // The chat is the held environment's, by its id (the path names it by uuid).
  const environmentId = useEnvironment().environment?.id;
  const [open, setOpen] = useState(false);
  return (
    <div className="flex h-full min-h-0">
      <div className="relative min-w-0 flex-1">
        {children}
        {environmentId && !open && (
          <button
            type="button"
            data-testid="environment-chat-open"
            onClick={() => setOpen(true)}
            className="absolute top-3 right-3 flex items-center gap-1 rounded-md border border-zinc-300 px-2 py-1 text-sm hover:bg-zinc-100 dark:border-zinc-700 dark:hover:bg-zinc-800"
          >
            <MessageCircle className="size-4" aria-hidden />
            Conversas do ambiente
          </button>
        )}
      </div>
      {environmentId && open && <EnvironmentChatPanel environmentId={environmentId} onClose={() => setOpen(false)} />}
    </div>
  );
}
