import { useQuery } from "@tanstack/react-query";
import { chatKeys } from "./chatKeys";
import { chatService } from "./chatService";

/** The active enterprise's chat list (GET /chats), cached per enterprise. */
export function useChatListQuery(enterpriseId: number | null) {
  return useQuery({
    queryKey: chatKeys.list(enterpriseId),
    queryFn: () => chatService.listChats(enterpriseId as number),
    enabled: enterpriseId !== null,
  });
}

/** Every chat the user may open, listed or hidden (GET /chats/directories). */
export function useChatDirectoriesQuery(enterpriseId: number | null) {
  return useQuery({
    queryKey: chatKeys.directories(enterpriseId),
    queryFn: () => chatService.listDirectories(enterpriseId as number),
    enabled: enterpriseId !== null,
  });
}

export function useChatDetailQuery(chatId: string | null | undefined) {
  return useQuery({
    queryKey: chatKeys.detail(chatId),
    queryFn: () => chatService.getChat(chatId as string),
    enabled: typeof chatId === "string" && chatId !== "",
  });
}

export function useEnvironmentChatQuery(environmentId: string | number | null | undefined) {
  return useQuery({
    queryKey: chatKeys.environmentChat(environmentId),
    queryFn: () => chatService.getEnvironmentChat(environmentId as string | number),
    enabled: environmentId !== null && environmentId !== undefined && environmentId !== "",
  });
}

/** People of the enterprise, for starting direct chats. */
export function useEnterprisePeopleQuery(enterpriseId: number | null) {
  return useQuery({
    queryKey: chatKeys.members(enterpriseId),
    queryFn: () => chatService.enterpriseMembers(enterpriseId as number),
    enabled: enterpriseId !== null,
    staleTime: 60_000,
  });
}
