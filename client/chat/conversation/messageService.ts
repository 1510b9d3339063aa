import { serviceCall } from "../../core/api/serviceError";
import { workService } from "../../core/api/workService";
import { messageOf, pageOf, type Message, type MessagePage } from "./messageRecords";

const id = (value: number | string) => encodeURIComponent(String(value));

export interface OutgoingMessage {
  text: string;
  medias?: File[];
  /** A voice clip, its file named after its real type ("audio.ogg"…), and its whole seconds. */
  audio?: { file: File; duration: number } | null;
  mentions?: Array<number | string>;
  parentId?: number | string | null;
  /** Makes a retried send return the first message instead of a second one. */
  nonce: string;
}

/** The message form, shared by sends and scheduled sends. */
export function messageForm(message: Omit<OutgoingMessage, "nonce"> & { nonce?: string }): FormData {
  const form = new FormData();
  if (message.text !== "") form.append("content[text]", message.text);
  if (message.nonce) form.append("nonce", message.nonce);
  for (const file of message.medias ?? []) form.append("content[medias][]", file, file.name);
  if (message.audio) {
    form.append("content[audio]", message.audio.file, message.audio.file.name);
    form.append("content[audio_duration]", String(Math.max(1, Math.round(message.audio.duration))));
  }
  for (const mention of new Set((message.mentions ?? []).map(String))) form.append("content[mentions][]", mention);
  if (message.parentId !== null && message.parentId !== undefined) form.append("parent_id", String(message.parentId));
  return form;
}

export interface PageRequest {
  page: number;
  /** Older than this message: later sends do not shift what an older page holds. */
  beforeId?: number | string;
}

/** The conversation's calls to the work service. Failures reach callers as the error value. */
export const messageService = {
  listChatMessages: (chatId: number | string, request: PageRequest): Promise<MessagePage> =>
    serviceCall(
      workService.get<{ data?: unknown }>(`/chats/${id(chatId)}/messages`, {
        params: { page: request.page, ...(request.beforeId !== undefined ? { before_id: request.beforeId } : {}) },
      }),
    ).then((body) => pageOf(body.data)),

  sendMessage: (chatId: number | string, message: OutgoingMessage): Promise<Message | null> =>
    serviceCall(workService.postMultipart<{ data?: unknown }>(`/chats/${id(chatId)}/messages`, messageForm(message))).then((body) =>
      messageOf(body.data),
    ),

  updateMessage: (messageId: number | string, text: string) =>
    serviceCall(workService.put<unknown>(`/chats/messages/${id(messageId)}`, { content: { text } })),

  deleteMessage: (messageId: number | string) => serviceCall(workService.delete<unknown>(`/chats/messages/${id(messageId)}`)),

  toggleReaction: (messageId: number | string, emoji: string) =>
    serviceCall(workService.post<unknown>(`/chats/messages/${id(messageId)}/reactions`, { emoji })),

  forwardMessage: (messageId: number | string, chatIds: Array<number | string>, comment: string, files: File[]) => {
    const form = new FormData();
    for (const chatId of chatIds) form.append("chat_ids[]", String(chatId));
    if (comment.trim() !== "") form.append("content[text]", comment);
    for (const file of files) form.append("content[medias][]", file, file.name);
    return serviceCall(workService.postMultipart<unknown>(`/chats/messages/${id(messageId)}/forward`, form));
  },

  markAsRead: (chatId: number | string, messageId: number | string) =>
    serviceCall(workService.post<{ data?: unknown }>(`/chats/${id(chatId)}/messages/read`, { message_id: messageId })).then((body) => body.data),

  sendTyping: (chatId: number | string, isTyping: boolean) =>
    serviceCall(workService.post<unknown>(`/chats/${id(chatId)}/typing`, { is_typing: isTyping })),
};
