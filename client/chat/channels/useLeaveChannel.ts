import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import { toast } from "sonner";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatDetail } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { removalMessage } from "../registry/chatEvents";
import { useChat } from "../registry/ChatProvider";
import { roleOf } from "./members";
import { channelService } from "./channelService";
import { failureText } from "./useWebhooks";

/** Whether the signed-in user may leave the channel: a member of it who is not its owner. */
export function canLeaveChannel(chat: ChatDetail, ownUserId: number | string | null | undefined): boolean {
  if (chat.kind !== "channel" || ownUserId === null || ownUserId === undefined) return false;
  const mine = (chat.participants ?? []).find((p) => p?.user?.id !== undefined && String(p.user.id) === String(ownUserId));
  return mine !== undefined && mine !== null && roleOf(mine) !== "owner";
}

/**
 * Leaves a channel. The registry forgets it and the window leaves its pages; the realtime echo
 * of the same leave finds nothing more to do, so the user hears of it once.
 */
export function useLeaveChannel() {
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { forgetChat } = useChat();
  const client = useQueryClient();
  const [busy, setBusy] = useState(false);

  const leave = useCallback(
    async (chat: ChatDetail): Promise<boolean> => {
      if (!user) return false;
      setBusy(true);
      try {
        await channelService.leaveChannel(chat.id, user.id);
      } catch (failure) {
        toast.error(failureText(failure, "Erro ao sair do canal"));
        return false;
      } finally {
        setBusy(false);
      }
      if (forgetChat(chat.id)) toast.success(removalMessage({ chatId: String(chat.id), reason: "left" }, chat.name));
      void client.invalidateQueries({ queryKey: chatKeys.list(enterprise?.id ?? null) });
      void client.invalidateQueries({ queryKey: chatKeys.directories(enterprise?.id ?? null) });
      return true;
    },
    [user, forgetChat, client, enterprise?.id],
  );
  return { leave, busy };
}
