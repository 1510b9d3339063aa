import { useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { failureMessage } from "../failureMessage";
import { EmailField } from "../components/EmailField";
import { FormDialog } from "../components/Dialogs";
import { looksLikeEmail } from "../emailRule";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import { roleLabel } from "../memberRules";
import type { TeamRole } from "../records";

/** Inviting one address, with a role, or copying an open link anyone signed in can join with. */
export function InviteMemberDialog({
  open,
  onOpenChange,
  enterpriseId,
  canInviteOwners,
}: {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  enterpriseId: number;
  canInviteOwners: boolean;
}) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const [email, setEmail] = useState("");
  const [role, setRole] = useState<TeamRole>("member");
  const [problem, setProblem] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const roles: TeamRole[] = canInviteOwners ? ["member", "manager", "owner"] : ["member", "manager"];

  const close = (next: boolean) => {
    if (sending) return;
    if (!next) {
      setEmail("");
      setProblem(null);
      setRole("member");
    }
    onOpenChange(next);
  };

  const send = async (event: FormEvent) => {
    event.preventDefault();
    if (!looksLikeEmail(email)) return setProblem(t("enter_a_valid_email"));
    setSending(true);
    try {
      await enterpriseService.invite(enterpriseId, email.trim(), role);
      toast.success(t("innvitation_sent_successfully"));
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.invitations(enterpriseId) });
      setSending(false);
      close(false);
    } catch (failure) {
      // The address stays in the field so it can be corrected.
      console.error("[InviteMemberDialog] invitation failed", failure);
      toast.error(failureMessage(failure, t("something_went_wrong")));
      setSending(false);
    }
  };

  const copyLink = async () => {
    try {
      const answer = await enterpriseService.inviteLink(enterpriseId);
      if (!answer.link) throw new Error("no link");
      await navigator.clipboard.writeText(answer.link);
      toast.success(t("invite_link_copied"));
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.invitations(enterpriseId) });
    } catch (failure) {
      toast.error(failureMessage(failure, t("invite_link_failed")));
    }
  };

  return (
    <FormDialog open={open} onOpenChange={close} title={t("invite_member")}>
      <form onSubmit={send} noValidate className="flex flex-col gap-3" data-testid="invite-member-form">
        <EmailField
          label={t("email")}
          value={email}
          problem={problem}
          onChange={(value) => {
            setProblem(null);
            setEmail(value);
          }}
        />
        <label className="flex flex-col gap-1 text-sm font-medium">
          {t("role")}
          <select value={role} onChange={(event) => setRole(event.target.value as TeamRole)} className="rounded-md border border-zinc-300 bg-white px-2 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950">
            {roles.map((name) => (
              <option key={name} value={name}>
                {roleLabel(name, t)}
              </option>
            ))}
          </select>
        </label>
        <div className="mt-2 flex flex-wrap items-center justify-between gap-2">
          <button type="button" onClick={() => void copyLink()} className="text-sm text-brand hover:underline dark:text-violet-300">
            {t("copy_invite_link")}
          </button>
          <button type="submit" disabled={sending} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
            {sending ? "Aguarde..." : t("send_invitation")}
          </button>
        </div>
      </form>
    </FormDialog>
  );
}
