import { Popover } from "radix-ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { ChatDetail, ChatParticipant } from "../chatRecords";
import type { Presence } from "../components/ChatAvatar";
import { useChatActions } from "../useChatActions";
import { avatarStack, isActive, participantRoleLabel, participantsOf } from "./people";
import { PersonAvatar } from "./PersonAvatar";
import { useOpenProfile } from "./ProfilePanel";

const isSelf = (participant: ChatParticipant, ownUserId: unknown) => ownUserId !== undefined && ownUserId !== null && String(participant.user?.id) === String(ownUserId);

/** The header's stack of the first participants, opening the list of everyone in the chat. */
export function ParticipantsPopover({ chat }: { chat: ChatDetail }) {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { onlineUsers } = useEnterpriseContext();
  const { openDirectChat } = useChatActions();
  const openProfile = useOpenProfile();
  const [open, setOpen] = useState(false);
  const participants = participantsOf(chat);
  if (participants.length === 0) return null;
  const { shown, more } = avatarStack(participants);

  const presenceOf = (participant: ChatParticipant): Presence => {
    const away = (isSelf(participant, user?.id) ? user?.status : (participant.status ?? participant.user?.status)) === "absent";
    return !isActive(participant.user?.id, onlineUsers, user?.id) ? "offline" : away ? "absent" : "online";
  };

  return (
    <Popover.Root open={open} onOpenChange={setOpen}>
      <Popover.Trigger data-testid="participants-open" aria-label={t("chat_page.conversation.participants", "Participantes")} title={t("chat_page.conversation.participants", "Participantes")} className="flex items-center rounded-full p-0.5 hover:bg-zinc-100 dark:hover:bg-zinc-800">
        {shown.map((participant, index) => (
          <PersonAvatar
            key={String(participant.user?.id)}
            name={participant.user?.name ?? ""}
            picture={participant.user?.profile_picture ?? participant.user?.photo}
            colour={participant.user?.color_icon_enterprise?.color ?? participant.color}
            letter={participant.letter}
            size={24}
            className={`rounded-full ring-2 ring-white dark:ring-zinc-950 ${index > 0 ? "-ml-2" : ""}`}
          />
        ))}
        {more > 0 && <span className="-ml-2 flex h-6 min-w-6 items-center justify-center rounded-full bg-zinc-200 px-1 text-[10px] font-semibold text-zinc-700 ring-2 ring-white dark:bg-zinc-700 dark:text-zinc-100 dark:ring-zinc-950">{`+${more}`}</span>}
      </Popover.Trigger>
      <Popover.Portal>
        <Popover.Content align="end" sideOffset={6} data-testid="participants-list" className="z-50 max-h-96 w-80 overflow-y-auto rounded-md border border-zinc-200 bg-white p-1 shadow-lg dark:border-zinc-700 dark:bg-zinc-900">
          <ul className="flex flex-col">
            {participants.map((participant) => {
              const self = isSelf(participant, user?.id);
              const person = participant.user!;
              return (
                <li key={String(person.id)} data-testid="participant-row" className="flex items-center gap-2 rounded px-2 py-1.5 hover:bg-zinc-50 dark:hover:bg-zinc-800">
                  <button
                    type="button"
                    className="flex min-w-0 flex-1 items-center gap-2 text-left"
                    disabled={!openProfile}
                    onClick={() => {
                      setOpen(false);
                      openProfile?.(person, chat);
                    }}
                  >
                    <PersonAvatar name={person.name ?? ""} picture={person.profile_picture ?? person.photo} colour={person.color_icon_enterprise?.color ?? participant.color} letter={participant.letter} size={28} presence={presenceOf(participant)} />
                    <span className="flex min-w-0 flex-col">
                      <span className="truncate text-sm font-medium">
                        {person.name || "Usuário"}
                        {self && <span className="font-normal text-zinc-500"> (você)</span>}
                      </span>
                      <span className="truncate text-xs text-zinc-500">
                        {participantRoleLabel(participant.role)}
                        {participant.origin_enterprise?.name ? ` · ${participant.origin_enterprise.name}` : ""}
                      </span>
                    </span>
                  </button>
                  {!self && (
                    <button
                      type="button"
                      onClick={() => {
                        setOpen(false);
                        void openDirectChat(person);
                      }}
                      className="shrink-0 rounded-md border border-zinc-300 px-2 py-0.5 text-xs hover:bg-zinc-100 dark:border-zinc-600 dark:hover:bg-zinc-800"
                    >
                      Mensagem
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        </Popover.Content>
      </Popover.Portal>
    </Popover.Root>
  );
}
