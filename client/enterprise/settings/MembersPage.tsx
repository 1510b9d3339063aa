import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { failureMessage } from "../failureMessage";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterpriseEvents } from "../../core/realtime/hooks";
import { useRole } from "../../core/session/useRole";
import { ConfirmDialog, FormDialog, Spinner } from "../components/Dialogs";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import { memberRole, memberRowActions, removalFailure, roleCounts, roleLabel, sortedMembers, teamPermissions } from "../memberRules";
import type { Member, TeamRole } from "../records";
import { InvitationsTab } from "./InvitationsTab";
import { InviteMemberDialog } from "./InviteMemberDialog";

type Removal = { kind: "remove_member" | "leave_enterprise"; member: Member };

const ACTION_TEXTS = {
  remove_member: {
    title: "do_you_really_want_to_remove_the_member",
    description: "confirm_remove_member_description",
    confirm: "remove_from_enterprise",
    running: "removing_member",
    success: "member_removed_successfully",
    failure: "error_removing_member",
  },
  leave_enterprise: {
    title: "do_you_really_want_to_leave_the_enterprise",
    description: "confirm_leave_enterprise_description",
    confirm: "leave_enterprise",
    running: "leaving_enterprise_loading",
    success: "left_enterprise_successfully",
    failure: "error_removing_member",
  },
} as const;

const ROLES: TeamRole[] = ["owner", "manager", "member"];

/** `members`: the team, its invitations, role changes, removals and leaving. */
export function MembersPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const role = useRole();
  const rights = teamPermissions(role);
  const enterpriseId = enterprise?.id;
  const [tab, setTab] = useState<"members" | "invitations">("members");
  const [inviting, setInviting] = useState(false);
  const [pendingRoles, setPendingRoles] = useState<Record<number, TeamRole>>({});
  const [confirming, setConfirming] = useState<Removal | null>(null);
  const [running, setRunning] = useState(false);
  const [transfer, setTransfer] = useState<Removal | null>(null);
  const [transferTo, setTransferTo] = useState<number | null>(null);
  usePageTitle(t("settings_tab_members"));

  const members = useQuery({
    queryKey: enterpriseKeys.members(enterpriseId),
    queryFn: async () => (await enterpriseService.members(enterpriseId!)).users ?? [],
    enabled: enterpriseId !== undefined,
    staleTime: 5 * 60 * 1000,
  });

  // Someone joined, left or changed role in another window: the list follows.
  useEnterpriseEvents(enterpriseId, {
    "enterprise.members.updated": () => {
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.members(enterpriseId) });
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.invitations(enterpriseId) });
    },
  });

  if (!enterprise || !user) return null;
  const list = sortedMembers(members.data ?? [], transfer?.member.user.id);
  const counts = roleCounts(members.data ?? []);

  const refreshMembers = () => {
    void queryClient.invalidateQueries({ queryKey: ["enterprise-members"] });
    void queryClient.invalidateQueries({ queryKey: ["enterprises"] });
  };

  const saveRole = async (member: Member) => {
    const next = pendingRoles[member.user.id];
    if (!next) return;
    try {
      await enterpriseService.changeRole(enterprise.id, member.user.id, next);
      setPendingRoles(({ [member.user.id]: _, ...rest }) => rest);
      refreshMembers();
      toast.success(t("role_changed_successfully"));
    } catch (failure) {
      toast.error(failureMessage(failure, t("role_change_failed")));
    }
  };

  /** The delete request; a member who still owns tasks goes through the transfer first. */
  const runRemoval = async (removal: Removal) => {
    const texts = ACTION_TEXTS[removal.kind];
    setRunning(true);
    try {
      await enterpriseService.removeMember(removal.member.user.id);
      toast.success(t(texts.success));
      setConfirming(null);
      setTransfer(null);
      refreshMembers();
      if (removal.kind === "leave_enterprise") navigate("/", { replace: true });
    } catch (failure) {
      setConfirming(null);
      const kind = removalFailure(failure);
      if (kind === "has_leads") {
        toast.error(t("member_has_leads_error"));
        setTransferTo(null);
        setTransfer(removal);
      } else if (kind === "owner") {
        toast.error(t("owner_cannot_be_removed"));
      } else {
        toast.error(t(texts.failure));
      }
    } finally {
      setRunning(false);
    }
  };

  const runTransfer = async () => {
    if (!transfer || transferTo === null) return;
    setRunning(true);
    try {
      const answer = await enterpriseService.transferTasks(transfer.member.user.id, transferTo);
      if (answer.success === false) {
        toast.warning(t("unable_to_transfer_leads"));
        setRunning(false);
        return;
      }
      toast.success(t("leads_Transferred_Successfully"));
    } catch {
      toast.warning(t("unable_to_transfer_leads"));
      setRunning(false);
      return;
    }
    // The interrupted removal goes on without asking again.
    await runRemoval(transfer);
  };

  const texts = confirming ? ACTION_TEXTS[confirming.kind] : null;
  return (
    <div className="flex flex-col gap-6" data-testid="members-page">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h1 className="text-xl font-semibold">{t("settings_tab_members")}</h1>
          <p className="text-sm text-zinc-500" data-testid="role-counts">
            {ROLES.map((name) => `${counts[name]} ${roleLabel(name, t)}`).join(" · ")}
          </p>
        </div>
        {rights.canManage && (
          <button type="button" onClick={() => setInviting(true)} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white hover:opacity-90">
            {t("invite_member")}
          </button>
        )}
      </div>

      {rights.canManage && (
        <div role="tablist" className="flex gap-1 border-b border-zinc-200 dark:border-zinc-800">
          {(["members", "invitations"] as const).map((name) => (
            <button
              key={name}
              role="tab"
              type="button"
              aria-selected={tab === name}
              onClick={() => setTab(name)}
              className={`-mb-px border-b-2 px-3 py-2 text-sm ${tab === name ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600"}`}
            >
              {name === "members" ? t("settings_tab_members") : "Convites"}
            </button>
          ))}
        </div>
      )}

      {tab === "invitations" && rights.canManage ? (
        <InvitationsTab enterpriseId={enterprise.id} />
      ) : members.isPending ? (
        <Spinner label={t("loading")} />
      ) : (
        <ul className="flex flex-col divide-y divide-zinc-200 rounded-lg border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800" aria-label={t("settings_tab_members")}>
          {list.map((member) => {
            const isSelf = member.user.id === user.id;
            const current = memberRole(member);
            const actions = memberRowActions(member, { selfId: user.id, proprietorId: enterprise.user_id, ownerCount: counts.owner, actor: role });
            const chosen = pendingRoles[member.user.id] ?? current ?? "member";
            return (
              <li key={member.user.id} className="flex flex-wrap items-center gap-3 p-3" data-testid="member-row" data-email={member.user.email}>
                <EnterpriseAvatar name={member.user.name} photo={member.user.profile_photo_path} size={32} />
                <span className="flex min-w-0 flex-1 flex-col">
                  <span className="truncate text-sm font-medium">
                    {member.user.name} {isSelf && <span className="text-zinc-500">({t("you_text")})</span>}
                  </span>
                  <span className="truncate text-xs text-zinc-500">{member.user.email}</span>
                </span>
                {rights.canChangeRoles && !isSelf ? (
                  <span className="flex items-center gap-1">
                    <select
                      aria-label={t("role_of", { name: member.user.name })}
                      value={chosen}
                      onChange={(event) => setPendingRoles((roles) => ({ ...roles, [member.user.id]: event.target.value as TeamRole }))}
                      className="rounded-md border border-zinc-300 bg-white px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950"
                    >
                      {ROLES.map((name) => (
                        <option key={name} value={name}>
                          {roleLabel(name, t)}
                        </option>
                      ))}
                    </select>
                    {pendingRoles[member.user.id] && pendingRoles[member.user.id] !== current && (
                      <button type="button" onClick={() => void saveRole(member)} className="rounded-md bg-brand px-2 py-1 text-xs text-white">
                        {t("save")}
                      </button>
                    )}
                  </span>
                ) : (
                  <span className="text-sm text-zinc-600 dark:text-zinc-400">{roleLabel(current, t)}</span>
                )}
                {actions.canLeave && (
                  <button type="button" onClick={() => setConfirming({ kind: "leave_enterprise", member })} className="text-sm text-red-600 hover:underline">
                    {t("leave_enterprise")}
                  </button>
                )}
                {actions.canRemove && (
                  <button type="button" onClick={() => setConfirming({ kind: "remove_member", member })} className="text-sm text-red-600 hover:underline">
                    {t("remove_member")}
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}

      <InviteMemberDialog open={inviting} onOpenChange={setInviting} enterpriseId={enterprise.id} canInviteOwners={role.isOwner} />

      <ConfirmDialog
        open={confirming !== null}
        title={texts ? t(texts.title) : ""}
        description={texts ? t(texts.description, { name: confirming?.member.user.name ?? "", enterprise: enterprise.name ?? "" }) : undefined}
        confirmLabel={texts ? t(texts.confirm) : ""}
        busyLabel={texts ? t(texts.running) : undefined}
        cancelLabel={t("cancel")}
        busy={running}
        danger
        onOpenChange={(open) => !open && setConfirming(null)}
        onConfirm={() => confirming && void runRemoval(confirming)}
      />

      <FormDialog open={transfer !== null} title={t("transfer_leads_title")} description={t("transfer_leads_description", { name: transfer?.member.user.name ?? "" })} onOpenChange={(open) => !open && !running && setTransfer(null)}>
        <fieldset className="flex max-h-64 flex-col gap-1 overflow-y-auto">
          <legend className="sr-only">{t("transfer_leads_title")}</legend>
          {sortedMembers(members.data ?? [], transfer?.member.user.id).map((member) => (
            <label key={member.user.id} className="flex items-center gap-2 rounded-md p-2 text-sm hover:bg-zinc-50 dark:hover:bg-zinc-800">
              <input type="radio" name="transfer-to" checked={transferTo === member.user.id} onChange={() => setTransferTo(member.user.id)} />
              {member.user.name} <span className="text-zinc-500">{member.user.email}</span>
            </label>
          ))}
        </fieldset>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" disabled={running} onClick={() => setTransfer(null)} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
            {t("cancel")}
          </button>
          <button type="button" disabled={transferTo === null || running} onClick={() => void runTransfer()} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
            {running ? "Aguarde..." : t("transfer")}
          </button>
        </div>
      </FormDialog>
    </div>
  );
}
