import { workService } from "../../core/api/workService";
import { serviceCall } from "../../core/api/serviceError";
import type { ChatDetail, ChatParticipant, ChatSummary } from "../chatRecords";
import type { ChannelSettings, ChatWebhook } from "./channelRecords";

/** The work service endpoints of channel management and channel webhooks. */

const id = (value: number | string) => encodeURIComponent(String(value));

export interface NewChannel {
  name: string;
  visibility: "public" | "private";
  color: string;
  image?: File | null;
  /** Sent only for private channels. */
  members: Array<number | string>;
}

export const channelService = {
  createChannel: (channel: NewChannel) => {
    const form = new FormData();
    form.append("name", channel.name);
    form.append("visibility", channel.visibility);
    form.append("color", channel.color);
    if (channel.image) form.append("image", channel.image);
    if (channel.visibility === "private") for (const member of channel.members) form.append("members[]", String(member));
    return serviceCall(workService.postMultipart<{ data?: ChatSummary; id?: number | string }>("/chats/channels", form), {
      fallbackMessage: "Erro ao criar canal",
    }).then((body) => body.data?.id ?? body.id);
  },
  updateChat: (chatId: number | string, change: { name: string } | { description: string | null }) =>
    serviceCall(workService.patch<{ data?: ChatDetail }>(`/chats/${id(chatId)}`, change)).then((body) => body.data ?? null),
  updateChatSettings: (chatId: number | string, change: Partial<ChannelSettings>) =>
    serviceCall(workService.patch<{ data?: { settings?: ChannelSettings } }>(`/chats/${id(chatId)}/settings`, change)).then(
      (body) => body.data?.settings ?? null,
    ),
  addChatMembers: (chatId: number | string, userIds: Array<number | string>) =>
    serviceCall(workService.post<{ data?: { participants?: ChatParticipant[] } }>(`/chats/${id(chatId)}/members`, { user_ids: userIds })).then(
      (body) => body.data?.participants ?? null,
    ),
  removeChatMember: (chatId: number | string, userId: number | string) =>
    serviceCall(workService.delete<unknown>(`/chats/${id(chatId)}/members/${id(userId)}`)).then(() => undefined),
  /** Leaving is taking oneself out of the members. */
  leaveChannel: (chatId: number | string, ownUserId: number | string) =>
    serviceCall(workService.delete<unknown>(`/chats/${id(chatId)}/members/${id(ownUserId)}`), { fallbackMessage: "Erro ao sair do canal" }).then(
      () => undefined,
    ),
  updateChatMemberRole: (chatId: number | string, userId: number | string, role: "admin" | "member") =>
    serviceCall(workService.patch<{ data?: { participant?: ChatParticipant } }>(`/chats/${id(chatId)}/members/${id(userId)}/role`, { role })).then(
      (body) => body.data?.participant ?? null,
    ),

  getChatWebhook: (chatId: number | string) =>
    serviceCall(workService.get<{ data?: ChatWebhook | null }>(`/chats/${id(chatId)}/webhook`)).then((body) => body.data ?? null),
  createChatWebhook: (chatId: number | string, name?: string) =>
    serviceCall(workService.post<{ data: ChatWebhook }>(`/chats/${id(chatId)}/webhook`, name ? { name } : {})).then((body) => body.data),
  updateChatWebhook: (chatId: number | string, change: { active: boolean } | { name: string | null }) =>
    serviceCall(workService.patch<{ data: ChatWebhook }>(`/chats/${id(chatId)}/webhook`, change)).then((body) => body.data),
  deleteChatWebhook: (chatId: number | string) => serviceCall(workService.delete<unknown>(`/chats/${id(chatId)}/webhook`)).then(() => undefined),
  regenerateChatWebhook: (chatId: number | string) =>
    serviceCall(workService.post<{ data: ChatWebhook }>(`/chats/${id(chatId)}/webhook/regenerate`)).then((body) => body.data),
  listEnterpriseWebhooks: (enterpriseId: number) =>
    serviceCall(workService.get<{ data?: ChatWebhook[] }>(`/enterprise/${id(enterpriseId)}/webhooks`)).then((body) =>
      Array.isArray(body.data) ? body.data : [],
    ),
};
