import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useState } from "react";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useUserEvents } from "../../core/realtime/hooks";
import { draftStore, DRAFTS_UPDATED_EVENT, type StoredDraft } from "../composer/draftStore";
import { useChat } from "../registry/ChatProvider";
import { splitScheduled, type ScheduledMessage } from "./scheduledRecords";
import { scheduledService } from "./scheduledService";

/** The service tells the author on their own channel whenever a scheduled message changes state. */
export const SCHEDULED_EVENT = "chat.scheduled.updated";

export const scheduledKey = (chatId: string | null) => ["chat-scheduled", chatId ?? "all"] as const;

/**
 * Every chat's scheduled messages; when the service cannot list them all at once, each chat of
 * the registry is asked in turn, a chat that fails counting as having none.
 */
async function allScheduled(chatIds: readonly string[]): Promise<ScheduledMessage[]> {
  try {
    return await scheduledService.getAllScheduledMessages();
  } catch {
    const lists = await Promise.all(chatIds.map((id) => scheduledService.getScheduledMessages(id).catch(() => [] as ScheduledMessage[])));
    return lists.flat();
  }
}

/** The scheduled and sent lists of one chat, or of all; reloaded when the service says one changed. */
export function useScheduledMessages(chatId: string | null) {
  const { user } = useAuth();
  const { chats } = useChat();
  const queryClient = useQueryClient();
  const chatIds = Object.keys(chats);
  const query = useQuery({
    queryKey: scheduledKey(chatId),
    queryFn: () => (chatId ? scheduledService.getScheduledMessages(chatId) : allScheduled(chatIds)),
  });
  const reload = useCallback(() => void queryClient.invalidateQueries({ queryKey: ["chat-scheduled"] }), [queryClient]);
  useUserEvents(user?.id ?? null, { [SCHEDULED_EVENT]: reload });
  const lists = splitScheduled(query.data ?? []);
  return { ...lists, isLoading: query.isPending, error: query.error, reload };
}

/** The enterprise's drafts (of one chat, or all), recounted whenever a draft changes here or in another window. */
export function useDrafts(chatId: string | null): StoredDraft[] {
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id ?? null;
  const read = useCallback(() => (enterpriseId === null ? [] : draftStore.list(enterpriseId, chatId ?? undefined)), [enterpriseId, chatId]);
  const [drafts, setDrafts] = useState(read);
  useEffect(() => {
    const recount = () => setDrafts(read());
    recount();
    window.addEventListener(DRAFTS_UPDATED_EVENT, recount);
    window.addEventListener("storage", recount);
    return () => {
      window.removeEventListener(DRAFTS_UPDATED_EVENT, recount);
      window.removeEventListener("storage", recount);
    };
  }, [read]);
  return drafts;
}
