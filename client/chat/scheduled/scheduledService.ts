import { serviceCall } from "../../core/api/serviceError";
import { workService } from "../../core/api/workService";
import { messageForm, type OutgoingMessage } from "../conversation/messageService";
import { scheduledListOf, type ScheduledMessage } from "./scheduledRecords";

const id = (value: number | string) => encodeURIComponent(String(value));

/** Scheduled messages at the work service. Failures reach callers as the error value. */
export const scheduledService = {
  /** The same form as a send, with the moment it is to go out (ISO, UTC). */
  scheduleMessage: (chatId: number | string, message: Omit<OutgoingMessage, "nonce">, scheduledAt: string) => {
    const form = messageForm(message);
    form.append("scheduled_at", scheduledAt);
    return serviceCall(workService.postMultipart<unknown>(`/chats/${id(chatId)}/messages/scheduled`, form));
  },

  getScheduledMessages: (chatId: number | string): Promise<ScheduledMessage[]> =>
    serviceCall(workService.get<unknown>(`/chats/${id(chatId)}/messages/scheduled`)).then((body) =>
      scheduledListOf(body).map((entry) => ({ ...entry, chat_id: entry.chat_id ?? chatId })),
    ),

  getAllScheduledMessages: (): Promise<ScheduledMessage[]> =>
    serviceCall(workService.get<unknown>("/chats/messages/scheduled")).then(scheduledListOf),

  deleteScheduledMessage: (scheduledId: number | string) =>
    serviceCall(workService.delete<unknown>(`/chats/messages/scheduled/${id(scheduledId)}`)),
};
