import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { failureMessage } from "../failureMessage";
import { formatServiceDay } from "../../shared/serviceDate";
import { Spinner } from "../components/Dialogs";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import { INVITATION_STATUS_LABELS, invitationStatus, roleLabel, splitInvitations } from "../memberRules";
import type { TeamInvitation } from "../records";

/** The members page's invitations: open ones to resend or revoke, and the history. */
export function InvitationsTab({ enterpriseId }: { enterpriseId: number }) {
  const { t, i18n } = useTranslation();
  const queryClient = useQueryClient();
  const invitations = useQuery({
    queryKey: enterpriseKeys.invitations(enterpriseId),
    queryFn: async () => (await enterpriseService.invitations(enterpriseId)).invites ?? [],
  });
  const refresh = () => void queryClient.invalidateQueries({ queryKey: ["invite-user"] });

  const act = async (run: () => Promise<unknown>, success: string, fallback: string) => {
    try {
      await run();
      toast.success(t(success));
      refresh();
    } catch (failure) {
      toast.error(failureMessage(failure, fallback));
    }
  };

  if (invitations.isPending) return <Spinner label={t("loading")} />;
  const { open, history } = splitInvitations(invitations.data ?? []);
  const row = (invitation: TeamInvitation, actions: boolean) => (
    <li key={invitation.uuid} className="flex flex-wrap items-center gap-3 p-3 text-sm" data-testid="invitation-row">
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate font-medium">{invitation.email ?? t("invite_link")}</span>
        <span className="text-xs text-zinc-500">
          {roleLabel(invitation.role, t)} · {invitation.sender_name} · {formatServiceDay(invitation.created_at, i18n.language)}
        </span>
      </span>
      <span className="rounded-full bg-zinc-100 px-2 py-0.5 text-xs dark:bg-zinc-800">{INVITATION_STATUS_LABELS[invitationStatus(invitation)]}</span>
      {actions && invitation.email && (
        <button type="button" onClick={() => void act(() => enterpriseService.resendInvitation(invitation.uuid), "resend_success", "Erro ao reenviar")} className="text-brand hover:underline dark:text-violet-300">
          {t("resend")}
        </button>
      )}
      {actions && invitationStatus(invitation) === "pending" && (
        <button type="button" onClick={() => void act(() => enterpriseService.revokeInvitation(invitation.uuid), "revoke_success", "Erro ao revogar")} className="text-red-600 hover:underline">
          {t("revoke")}
        </button>
      )}
    </li>
  );
  return (
    <div className="flex flex-col gap-6">
      {open.length === 0 ? (
        <p className="text-sm text-zinc-500">{t("no_pending_invitations")}</p>
      ) : (
        <ul className="flex flex-col divide-y divide-zinc-200 rounded-lg border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800">{open.map((invitation) => row(invitation, true))}</ul>
      )}
      {history.length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className="text-sm font-semibold text-zinc-500">{t("invitation_history")}</h2>
          <ul className="flex flex-col divide-y divide-zinc-200 rounded-lg border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800">{history.map((invitation) => row(invitation, false))}</ul>
        </section>
      )}
    </div>
  );
}
