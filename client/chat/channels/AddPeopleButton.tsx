import { UserPlus } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { FormDialog } from "../../enterprise/components/Dialogs";
import type { ChatDetail } from "../chatRecords";
import { useEnterprisePeopleQuery } from "../chatQueries";
import { useCanAddPeople } from "./channelAccess";
import { AddMembers } from "./MembersTab";

/** "Add people" where a channel has nobody to talk to yet; shown to those who may add. */
export function AddPeopleButton({ chat }: { chat: ChatDetail }) {
  const { t } = useTranslation();
  const canAdd = useCanAddPeople(chat);
  const { enterprise } = useEnterpriseContext();
  const [open, setOpen] = useState(false);
  const people = useEnterprisePeopleQuery(open ? (enterprise?.id ?? null) : null).data ?? [];
  if (!canAdd) return null;
  return (
    <>
      <button type="button" onClick={() => setOpen(true)} className="flex items-center gap-2 rounded-md border border-zinc-300 px-3 py-1.5 text-sm hover:bg-zinc-50 dark:border-zinc-700 dark:hover:bg-zinc-800">
        <UserPlus className="size-4" aria-hidden />
        {t("chat_page.channels.add_people", "Adicionar pessoas")}
      </button>
      <FormDialog open={open} onOpenChange={setOpen} title={t("chat_page.channels.add_people", "Adicionar pessoas")}>
        <AddMembers chat={chat} people={people} onDone={() => setOpen(false)} />
      </FormDialog>
    </>
  );
}
