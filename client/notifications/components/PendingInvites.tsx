import { useQueryClient } from "@tanstack/react-query";
import { Loader2 } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { enterpriseKeys, enterpriseService } from "../../enterprise/enterpriseService";
import { invalidateEnterpriseLists } from "../../enterprise/enterpriseLists";
import { useOverview } from "../../enterprise/useOverview";
import { formatServiceDay } from "../../shared/serviceDate";

/** The user's pending enterprise invitations, each with its own accept button. */
export function PendingInvites() {
  const { t, i18n } = useTranslation();
  const queryClient = useQueryClient();
  const { merged } = useOverview();
  const [accepting, setAccepting] = useState<string | null>(null);
  const invites = merged.pendingInvites;
  if (invites.length === 0) return null;

  const accept = async (uuid: string) => {
    setAccepting(uuid);
    try {
      await enterpriseService.acceptInvitation(uuid);
      toast.success(t("invitation_accepted_successfully", { defaultValue: "Invitation accepted successfully!" }));
      invalidateEnterpriseLists(queryClient);
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.overview });
    } catch {
      toast.error(t("error_accepting_invitation", { defaultValue: "Error accepting invitation" }));
    } finally {
      setAccepting(null);
    }
  };

  return (
    <section className="border-t border-zinc-200 px-3 py-2 dark:border-zinc-800">
      <h3 className="py-1 text-xs font-semibold uppercase text-zinc-500">{t("invites", { defaultValue: "Invites" })}</h3>
      <ul className="flex flex-col gap-2">
        {invites.map((invite) => {
          const name = invite.enterprise?.name ?? "";
          const photo = invite.enterprise?.photo && /^https?:\/\//i.test(invite.enterprise.photo) ? invite.enterprise.photo : null;
          return (
            <li key={invite.uuid} className="flex items-center gap-3">
              <span className="flex size-9 shrink-0 items-center justify-center overflow-hidden rounded-md bg-zinc-100 text-xs font-semibold uppercase dark:bg-zinc-800">
                {photo ? <img src={photo} alt="" className="size-full object-cover" /> : name.slice(0, 2)}
              </span>
              <span className="min-w-0 flex-1">
                <span className="block truncate text-sm font-medium">{name}</span>
                <span className="block truncate text-xs text-zinc-500">
                  {invite.enterprise?.description || t("no_additional_description", { defaultValue: "No aditional description" })}
                </span>
                <span className="text-[11px] text-zinc-400">{formatServiceDay(invite.created_at, i18n.language)}</span>
              </span>
              <button
                type="button"
                disabled={accepting !== null}
                onClick={() => void accept(invite.uuid)}
                className="flex items-center gap-1 rounded-md bg-brand px-2.5 py-1 text-xs font-medium text-white disabled:opacity-60"
              >
                {accepting === invite.uuid && <Loader2 className="size-3 animate-spin" aria-hidden />}
                {t("accept", { defaultValue: "Accept" })}
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
