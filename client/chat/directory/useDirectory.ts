import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useNavigate } from "react-router";
import { useEnterpriseEvents } from "../../core/realtime/hooks";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatSummary } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { useChatDirectoriesQuery, useEnterprisePeopleQuery } from "../chatQueries";
import { useChat } from "../registry/ChatProvider";
import { chatMessagesPath, useChatActions } from "../useChatActions";
import { directoryEntries, peopleWithoutDirectChat, type DirectoryVariant } from "./directoryEntries";
import { partnerGroup, partnerPeopleOf } from "./partnerPeople";

/** A directory variant's rows and people, and what clicking them does. */
export function useDirectory(variant: DirectoryVariant) {
  const navigate = useNavigate();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { chats } = useChat();
  const { bringBack, openDirectChat } = useChatActions();
  const queryClient = useQueryClient();
  const enterpriseId = enterprise?.id ?? null;
  const directories = useChatDirectoriesQuery(enterpriseId);
  // A partner sharing someone, or no longer sharing them, changes who the directory lists.
  useEnterpriseEvents(enterpriseId, {
    "enterprise.connections.updated": () => void queryClient.invalidateQueries({ queryKey: chatKeys.directories(enterpriseId) }),
  });
  const people = useEnterprisePeopleQuery(variant === "people" ? enterpriseId : null);

  const rows = useMemo(() => directoryEntries(directories.data, chats, variant), [directories.data, chats, variant]);
  const newPeople = useMemo(
    () => (variant === "people" && directories.data ? peopleWithoutDirectChat(people.data ?? [], rows, user?.id) : []),
    [variant, directories.data, people.data, rows, user?.id],
  );
  const partners = useMemo(() => (variant === "people" ? partnerGroup(rows, partnerPeopleOf(directories.data)) : []), [variant, rows, directories.data]);

  /** Lists the chat when the sidebar does not have it, then opens its conversation. */
  const openChat = async (chat: ChatSummary) => {
    if (!chats[String(chat.id)]) await bringBack(chat.id);
    if (enterprise) navigate(chatMessagesPath(enterprise.uuid, chat.id));
  };

  return { rows, newPeople, partners, isLoading: directories.isPending, isError: directories.isError, openChat, openDirectChat };
}
