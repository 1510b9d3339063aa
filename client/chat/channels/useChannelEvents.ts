import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useChatEvents } from "../../core/realtime/hooks";
import type { ChatDetail } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { applyChannelEvent, CHANNEL_EVENTS } from "./channelEvents";

/** Keeps a channel's cached detail in step with what its admins change elsewhere. */
export function useChannelEvents(chat: ChatDetail) {
  const client = useQueryClient();
  const chatId = String(chat.id);
  const handlers = useMemo(
    () =>
      Object.fromEntries(
        CHANNEL_EVENTS.map((event) => [
          event,
          (payload: unknown) =>
            client.setQueryData<ChatDetail | null>(chatKeys.detail(chatId), (detail) => (detail ? applyChannelEvent(detail, event, payload) : detail)),
        ]),
      ),
    [client, chatId],
  );
  useChatEvents(chat.kind === "channel" ? chat.ws_channel?.name : null, handlers);
}
