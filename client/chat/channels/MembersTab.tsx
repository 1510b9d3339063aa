import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ConfirmDialog } from "../../enterprise/components/Dialogs";
import type { ChatDetail, ChatParticipant, ChatPerson } from "../chatRecords";
import { chatKeys } from "../chatKeys";
import { useEnterprisePeopleQuery } from "../chatQueries";
import { channelService } from "./channelService";
import { addableMembers, addedMessage, memberActions, memberGroups, ROLE_LABELS, roleOf, withoutMember, withRole } from "./members";
import { PartnerPickList, usePartnerInvitees } from "./PartnerInvitees";
import { failureText } from "./useWebhooks";

const small = "rounded-md px-2 py-1 text-xs hover:bg-zinc-100 disabled:opacity-50 dark:hover:bg-zinc-800";

function MemberRow({
  participant,
  isMe,
  actions,
  busy,
  onRole,
  onRemove,
}: {
  participant: ChatParticipant;
  isMe: boolean;
  actions: ReturnType<typeof memberActions>;
  busy: boolean;
  onRole: (role: "admin" | "member") => void;
  onRemove: () => void;
}) {
  const name = participant.user?.name ?? "";
  return (
    <li data-testid="channel-member" data-user-id={String(participant.user?.id ?? "")} className="flex items-center gap-2 rounded-md px-2 py-1.5 hover:bg-zinc-50 dark:hover:bg-zinc-800/50">
      <span className="min-w-0 flex-1 truncate text-sm">
        {name}
        {isMe && <span className="text-zinc-500"> (você)</span>}
        {participant.user?.email && <span className="block truncate text-xs text-zinc-500">{participant.user.email}</span>}
      </span>
      <span className="rounded bg-zinc-100 px-1.5 text-xs text-zinc-700 dark:bg-zinc-800 dark:text-zinc-300">{ROLE_LABELS[roleOf(participant)]}</span>
      {actions.includes("promote") && (
        <button type="button" className={small} disabled={busy} onClick={() => onRole("admin")}>
          Promover a admin
        </button>
      )}
      {actions.includes("demote") && (
        <button type="button" className={small} disabled={busy} onClick={() => onRole("member")}>
          Rebaixar a membro
        </button>
      )}
      {actions.includes("remove") && (
        <button type="button" className={`${small} text-red-600`} disabled={busy} onClick={onRemove}>
          Remover do canal
        </button>
      )}
    </li>
  );
}

export function AddMembers({ chat, people, onDone }: { chat: ChatDetail; people: ChatPerson[]; onDone: () => void }) {
  const { t } = useTranslation();
  const { user } = useAuth();
  const client = useQueryClient();
  const [search, setSearch] = useState("");
  const [picked, setPicked] = useState<string[]>([]);
  const [busy, setBusy] = useState(false);
  const candidates = addableMembers(people, chat.participants, user?.id, search);
  const { enterprise } = useEnterpriseContext();
  const invitees = addableMembers(usePartnerInvitees(enterprise?.id ?? null), chat.participants, user?.id, search);

  const add = async () => {
    setBusy(true);
    try {
      const participants = await channelService.addChatMembers(chat.id, picked);
      if (participants) client.setQueryData<ChatDetail | null>(chatKeys.detail(String(chat.id)), (detail) => (detail ? { ...detail, participants } : detail));
      toast.success(addedMessage(picked.length));
      onDone();
    } catch (failure) {
      toast.error(failureText(failure, "Erro ao adicionar membro"));
    } finally {
      setBusy(false);
    }
  };

  return (
    <div data-testid="add-members" className="flex flex-col gap-2 rounded-md border border-zinc-200 p-2 dark:border-zinc-700">
      <input
        autoFocus
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        placeholder={t("chat_page.channels.people_placeholder", "Buscar por nome ou e-mail")}
        aria-label={t("chat_page.channels.search_people", "Buscar pessoas")}
        className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-800"
      />
      <ul className="flex max-h-48 flex-col overflow-y-auto">
        {candidates.length === 0 && invitees.length === 0 && <li className="px-2 py-1 text-sm text-zinc-500">{t("chat_page.channels.nobody_to_add", "Ninguém para adicionar")}</li>}
        {candidates.map((person) => {
          const id = String(person.id);
          return (
            <li key={id}>
              <label className="flex items-center gap-2 px-2 py-1 text-sm">
                <input
                  type="checkbox"
                  checked={picked.includes(id)}
                  onChange={(event) => setPicked((list) => (event.target.checked ? [...list, id] : list.filter((x) => x !== id)))}
                />
                {person.name}
                {person.email && <span className="text-xs text-zinc-500">{person.email}</span>}
              </label>
            </li>
          );
        })}
      </ul>
      <PartnerPickList people={invitees} picked={picked} onToggle={(id, on) => setPicked((list) => (on ? [...list, id] : list.filter((x) => x !== id)))} />
      <div className="flex justify-end gap-2">
        <button type="button" className={small} onClick={onDone}>
          Cancelar
        </button>
        <button type="button" className="rounded-md bg-brand px-3 py-1 text-sm text-white disabled:opacity-50" disabled={busy || picked.length === 0} onClick={() => void add()}>
          Adicionar
        </button>
      </div>
    </div>
  );
}

/** The participants of a channel, their roles, and adding or removing people. */
export function MembersTab({ chat, canManage, canAdd }: { chat: ChatDetail; canManage: boolean; canAdd: boolean }) {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const client = useQueryClient();
  const people = useEnterprisePeopleQuery(enterprise?.id ?? null).data ?? [];
  const [search, setSearch] = useState("");
  const [adding, setAdding] = useState(false);
  const [busy, setBusy] = useState(false);
  const [removing, setRemoving] = useState<ChatParticipant | null>(null);
  const groups = memberGroups(chat.participants, search);
  const writeParticipants = (change: (participants: ChatDetail["participants"]) => ChatDetail["participants"]) =>
    client.setQueryData<ChatDetail | null>(chatKeys.detail(String(chat.id)), (detail) => (detail ? { ...detail, participants: change(detail.participants) } : detail));

  const changeRole = async (participant: ChatParticipant, role: "admin" | "member") => {
    setBusy(true);
    try {
      const answer = await channelService.updateChatMemberRole(chat.id, participant.user?.id ?? "", role);
      writeParticipants((list) => withRole(list, participant.user?.id, answer ?? role));
      toast.success(role === "admin" ? "Promovido a admin" : "Rebaixado a membro");
    } catch {
      toast.error("Erro ao alterar cargo");
    } finally {
      setBusy(false);
    }
  };

  const remove = async (participant: ChatParticipant) => {
    setBusy(true);
    try {
      await channelService.removeChatMember(chat.id, participant.user?.id ?? "");
      writeParticipants((list) => withoutMember(list, participant.user?.id));
      toast.success(`${participant.user?.name ?? ""} removido`);
    } catch {
      toast.error("Erro ao remover");
    } finally {
      setBusy(false);
      setRemoving(null);
    }
  };

  const row = (participant: ChatParticipant) => (
    <MemberRow
      key={String(participant.user?.id)}
      participant={participant}
      isMe={String(participant.user?.id) === String(user?.id)}
      actions={memberActions(participant, user?.id, canManage)}
      busy={busy}
      onRole={(role) => void changeRole(participant, role)}
      onRemove={() => setRemoving(participant)}
    />
  );

  return (
    <div className="flex flex-col gap-3">
      <div className="flex gap-2">
        <input
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          placeholder={t("chat_page.channels.search_members", "Buscar membros")}
          aria-label={t("chat_page.channels.search_members", "Buscar membros")}
          className="min-w-0 flex-1 rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-800"
        />
        {canAdd && !adding && (
          <button type="button" className="rounded-md border border-zinc-300 px-3 py-1 text-sm dark:border-zinc-700" onClick={() => setAdding(true)}>
            Adicionar membro
          </button>
        )}
      </div>
      {adding && <AddMembers chat={chat} people={people} onDone={() => setAdding(false)} />}
      <ul className="flex flex-col">{groups.own.map(row)}</ul>
      {groups.partners.length > 0 && (
        <section>
          <h3 className="px-2 pb-1 text-xs font-medium text-zinc-500 uppercase">Zibo Connect</h3>
          <ul className="flex flex-col">{groups.partners.map(row)}</ul>
        </section>
      )}
      <ConfirmDialog
        open={removing !== null}
        title="Remover do canal?"
        description={removing?.user?.name}
        confirmLabel={t("remove", "Remover")}
        cancelLabel="Cancelar"
        danger
        busy={busy}
        onOpenChange={(open) => !open && setRemoving(null)}
        onConfirm={() => removing && void remove(removing)}
      />
    </div>
  );
}
