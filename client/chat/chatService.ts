import { workService } from "../core/api/workService";
import { serviceCall } from "../core/api/serviceError";
import type { ChatDetail, ChatListResponse, ChatPerson, ChatSummary, ChatsStyle } from "./chatRecords";

/** The work service endpoints of the chat directory. Failures reach callers as the error value. */

const id = (value: number | string) => encodeURIComponent(String(value));

export const chatService = {
  // The enterprise travels with the list calls, so that an answer always matches its cache entry.
  listChats: (enterpriseId: number) =>
    serviceCall(workService.get<{ data?: ChatListResponse }>("/chats", { params: { enterprise_id: enterpriseId } })).then((body) => body.data ?? {}),
  listDirectories: (enterpriseId: number) =>
    serviceCall(workService.get<{ data?: ChatListResponse }>("/chats/directories", { params: { enterprise_id: enterpriseId } })).then(
      (body) => body.data ?? {},
    ),
  getChat: (chatId: number | string) => serviceCall(workService.get<{ data?: ChatDetail }>(`/chats/${id(chatId)}`)).then((body) => body.data ?? null),
  getEnvironmentChat: (environmentId: number | string) =>
    serviceCall(workService.get<{ data?: ChatDetail | null }>(`/environment/${id(environmentId)}/chat`)).then((body) => body.data ?? null),
  toggleFavorite: (chatId: number | string) => serviceCall(workService.post<unknown>(`/chats/${id(chatId)}/favorite`)),
  /** `hidden` when the call hid the chat from the sidebar; anything else means it is listed. */
  toggleList: (chatId: number | string) =>
    serviceCall(workService.post<{ data?: { action?: string } }>(`/chats/${id(chatId)}/toggle-list`)).then((body) => body.data?.action),
  updateChatsStyle: (enterpriseId: number, chatsStyle: ChatsStyle) =>
    serviceCall(
      workService.put<{ data?: { chats_style?: ChatsStyle }; chats_style?: ChatsStyle }>("/chats/chats-style", {
        chats_style: chatsStyle,
        enterprise_id: enterpriseId,
      }),
    ).then(
      (body) => body.data?.chats_style ?? body.chats_style ?? chatsStyle,
    ),
  createDirect: (enterpriseId: number, userId: number | string) =>
    serviceCall(workService.post<{ data?: ChatSummary; id?: number | string }>("/chats/direct", { user_id: userId, enterprise_id: enterpriseId })).then(
      (body) => body.data?.id ?? body.id,
    ),

  /** The people of an enterprise, to start direct chats with. */
  enterpriseMembers: (enterpriseId: number) =>
    serviceCall(workService.get<{ users?: Array<{ user?: ChatPerson | null }> }>(`/enterprise/all-users/${id(enterpriseId)}`)).then((body) =>
      (Array.isArray(body.users) ? body.users : []).flatMap((entry) => (entry?.user && entry.user.id !== undefined ? [entry.user] : [])),
    ),
};
