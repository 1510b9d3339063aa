import { useQueryClient } from "@tanstack/react-query";
import { MoreHorizontal, Plus } from "lucide-react";
import { DropdownMenu } from "radix-ui";
import { useRef, useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../../core/records";
import { useUserEvents } from "../../core/realtime/hooks";
import { roleFlags } from "../../core/session/roles";
import { useOnboardingStatus } from "../../onboarding/useOnboardingStatus";
import { ConfirmDialog, Spinner } from "../components/Dialogs";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import { invalidateEnterpriseLists } from "../enterpriseLists";
import { manageTab } from "../manageTabs";
import { roleLabel } from "../memberRules";
import type { ConnectionInvite, JoinInvite } from "../records";
import { useOverview } from "../useOverview";

type Badge = "active" | "pending" | "deleted";
type Confirmation = { title: string; description: string; run: () => Promise<void> } | null;

/** `/manage-enterprises`: the user's enterprises, those being set up or deleted, and invitations. */
export function ManageEnterprisesPage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [params] = useSearchParams();
  const tab = manageTab(params.get("tab"));
  const { user } = useAuth();
  const { handleEnterpriseChange } = useEnterpriseContext();
  const overview = useOverview();
  const onboarding = useOnboardingStatus();
  const { merged } = overview;
  const busy = useRef(false);
  const [running, setRunning] = useState<string | null>(null);
  const [confirmation, setConfirmation] = useState<Confirmation>(null);
  const [chosenForConnection, setChosenForConnection] = useState<Record<string, string>>({});
  usePageTitle(t("page_manage_enterprises"));
  // An invitation that arrives while the page is open shows up at once.
  useUserEvents(user?.id, { "user.invite.received": () => void queryClient.invalidateQueries({ queryKey: enterpriseKeys.overview }) });

  /** One card action at a time: clicks elsewhere are ignored until it ends. */
  const exclusive = async (key: string, action: () => Promise<void>) => {
    if (busy.current) return;
    busy.current = true;
    setRunning(key);
    try {
      await action();
    } finally {
      busy.current = false;
      setRunning(null);
    }
  };

  const refresh = () => {
    void queryClient.invalidateQueries({ queryKey: enterpriseKeys.overview });
    invalidateEnterpriseLists(queryClient);
  };

  const open = (enterprise: EnterpriseRecord, badge: Badge) =>
    exclusive(enterprise.uuid, async () => {
      if (badge === "deleted") return void navigate(`/manage-enterprises/recover/${encodeURIComponent(enterprise.uuid)}`);
      await handleEnterpriseChange(enterprise);
      navigate(badge === "pending" ? "/onboarding" : `/c/${encodeURIComponent(enterprise.uuid)}`);
    });

  const createWorkspace = () =>
    exclusive("create", async () => {
      if (!user) return;
      try {
        const answer = await enterpriseService.create({ name: "Meu Espaco de Trabalho", user_id: user.id, description: "description", is_new_enterprise: true });
        const created = answer.enterprise ?? (answer.uuid ? (answer as EnterpriseRecord) : undefined);
        refresh();
        if (!created?.uuid) return;
        await handleEnterpriseChange(created);
        navigate(`/c/${encodeURIComponent(created.uuid)}`);
      } catch {
        toast.error(t("something_went_wrong"));
      }
    });

  const acceptJoin = (invite: JoinInvite) =>
    exclusive(invite.uuid, async () => {
      try {
        await enterpriseService.acceptInvitation(invite.uuid);
        refresh();
        toast.success(t("invite_accepted_success"));
      } catch {
        toast.error(t("invite_accept_error"));
      }
    });

  const refuseJoin = (invite: JoinInvite) =>
    setConfirmation({
      title: t("reject_join_invite_title"),
      description: t("reject_join_invite_confirm", { name: invite.enterprise?.name ?? "" }),
      run: () =>
        exclusive(invite.uuid, async () => {
          try {
            await enterpriseService.rejectInvitation(invite.uuid);
            refresh();
            toast.success(t("join_invite_rejected"));
          } catch {
            toast.error(t("join_invite_reject_error"));
          }
        }),
    });

  const acceptConnection = (invite: ConnectionInvite) => {
    const mine = invite.my_enterprises ?? [];
    const chosenUuid = chosenForConnection[invite.uuid] ?? (mine.length === 1 ? mine[0]?.uuid : undefined);
    const chosen = mine.find((enterprise) => enterprise.uuid === chosenUuid);
    if (!chosen?.id || !chosen.uuid) return void toast.error(t("must_select_enterprise_first"));
    const accepting = { id: chosen.id, uuid: chosen.uuid, name: chosen.name };
    return exclusive(invite.uuid, async () => {
      try {
        const answer = await enterpriseService.acceptConnection(invite.uuid, accepting.id);
        refresh();
        toast.success(t("connection_invite_accepted"));
        const connection = answer.data?.connection_uuid;
        if (connection) {
          await handleEnterpriseChange(accepting);
          navigate(`/c/${encodeURIComponent(accepting.uuid)}/profile/profile-enterprise/zibo-connect/${encodeURIComponent(connection)}`);
        }
      } catch {
        toast.error(t("connection_invite_accept_error"));
      }
    });
  };

  const refuseConnection = (invite: ConnectionInvite) =>
    setConfirmation({
      title: t("reject_connection_invite_title"),
      description: t("connection_invite_reject_confirm", { name: (invite.sender_enterprise ?? invite.enterprise)?.name ?? "" }),
      run: () =>
        exclusive(invite.uuid, async () => {
          try {
            await enterpriseService.rejectConnection(invite.uuid);
            refresh();
            toast.success(t("connection_invite_rejected"));
          } catch (failure) {
            toast.error(isServiceError(failure) && failure.status !== 500 ? failure.message : t("connection_invite_reject_error"));
          }
        }),
    });

  if (overview.isPending) return <Spinner label={t("loading")} />;
  if (overview.isError) {
    return (
      <div className="flex flex-col items-center gap-3 p-10 text-center">
        <p className="text-sm text-zinc-600 dark:text-zinc-400">{t("enterprises_load_failed")}</p>
        <button type="button" onClick={() => void overview.refetch()} className="rounded-md bg-brand px-4 py-2 text-sm text-white">
          {t("try_again")}
        </button>
      </div>
    );
  }

  const showEnterprises = tab === "todos" || tab === "ativos";
  const showInvites = tab === "todos" || tab === "convites";
  const showDeleted = tab === "todos" || tab === "excluidos";
  const canCreate = onboarding.data?.is_completed === true && merged.enterprisesPending.length === 0;
  const nothing =
    (!showEnterprises || merged.enterprises.length + merged.enterprisesPending.length === 0) &&
    (!showInvites || merged.pendingInvites.length + merged.connectionInvites.length === 0) &&
    (!showDeleted || merged.enterprisesToRestore.length === 0) &&
    !(showEnterprises && canCreate);

  const enterpriseCard = (enterprise: EnterpriseRecord, badge: Badge) => {
    const isMemberOnly = enterprise.role === undefined || enterprise.role === null || roleFlags(enterprise.role as string).isMember;
    return (
      <li key={enterprise.uuid} className="relative">
        <button
          type="button"
          onClick={() => void open(enterprise, badge)}
          aria-busy={running === enterprise.uuid || undefined}
          className="flex w-full items-center gap-3 rounded-lg border border-zinc-200 bg-white p-4 text-left hover:border-brand dark:border-zinc-800 dark:bg-zinc-900"
        >
          <EnterpriseAvatar name={enterprise.name} photo={enterprise.photo} color={enterprise.color} />
          <span className="flex min-w-0 flex-1 flex-col">
            <span className="truncate font-medium">{enterprise.name}</span>
            <span className={`w-fit rounded-full px-2 py-0.5 text-xs ${badge === "active" ? "bg-green-100 text-green-800" : badge === "pending" ? "bg-amber-100 text-amber-800" : "bg-red-100 text-red-800"}`}>
              {t(`enterprise_badge_${badge}`)}
            </span>
          </span>
        </button>
        {badge === "active" && !isMemberOnly && (
          <DropdownMenu.Root>
            <DropdownMenu.Trigger aria-label={t("more_actions")} className="absolute top-3 right-3 rounded-md p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <MoreHorizontal className="size-4" aria-hidden />
            </DropdownMenu.Trigger>
            <DropdownMenu.Portal>
              <DropdownMenu.Content align="end" className="z-50 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
                <DropdownMenu.Item
                  onSelect={() => navigate(`/c/${encodeURIComponent(enterprise.uuid)}/profile/profile-enterprise/members`)}
                  className="cursor-pointer rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800"
                >
                  {t("manage_team")}
                </DropdownMenu.Item>
              </DropdownMenu.Content>
            </DropdownMenu.Portal>
          </DropdownMenu.Root>
        )}
      </li>
    );
  };

  return (
    <div className="mx-auto flex max-w-4xl flex-col gap-8 p-6" data-testid="manage-enterprises" data-tab={tab}>
      <h1 className="text-xl font-semibold">{t("page_manage_enterprises")}</h1>
      {nothing && <p className="text-sm text-zinc-500">{t("manage_nothing_here")}</p>}

      {showEnterprises && (merged.enterprises.length > 0 || merged.enterprisesPending.length > 0 || canCreate) && (
        <Section title={t("manage_tab_active")}>
          <ul className="grid gap-3 sm:grid-cols-2">
            {merged.enterprises.map((enterprise) => enterpriseCard(enterprise, "active"))}
            {merged.enterprisesPending.map((enterprise) => enterpriseCard(enterprise, "pending"))}
            {canCreate && (
              <li className="flex flex-col gap-1">
                <button
                  type="button"
                  onClick={() => void createWorkspace()}
                  className="flex flex-1 items-center justify-center gap-2 rounded-lg border border-dashed border-zinc-300 p-4 text-sm text-zinc-600 hover:border-brand dark:border-zinc-700 dark:text-zinc-400"
                >
                  <Plus className="size-4" aria-hidden /> {t("create_new_workspace")}
                </button>
                <Link to="/onboarding/enterprise" state={{ is_new_enterprise: true }} className="text-center text-xs text-brand hover:underline dark:text-violet-300">
                  {t("create_enterprise_with_name")}
                </Link>
              </li>
            )}
          </ul>
        </Section>
      )}

      {showInvites && (merged.pendingInvites.length > 0 || merged.connectionInvites.length > 0) && (
        <Section title={t("manage_tab_invites")}>
          <ul className="flex flex-col gap-3">
            {merged.pendingInvites.map((invite) => (
              <li key={invite.uuid} data-testid="join-invite" className="flex flex-wrap items-center gap-3 rounded-lg border border-zinc-200 bg-white p-4 dark:border-zinc-800 dark:bg-zinc-900">
                <EnterpriseAvatar name={invite.enterprise?.name} photo={invite.enterprise?.photo} color={invite.enterprise?.color} />
                <span className="flex min-w-0 flex-1 flex-col">
                  <span className="font-medium">{invite.enterprise?.name}</span>
                  <span className="text-sm text-zinc-600 dark:text-zinc-400">
                    {t("invited_as")} {roleLabel(invite.role, t)}
                  </span>
                </span>
                <CardButton primary busy={running === invite.uuid} onClick={() => void acceptJoin(invite)}>
                  {t("accept_text")}
                </CardButton>
                <CardButton onClick={() => refuseJoin(invite)}>{t("refuse_invitation")}</CardButton>
              </li>
            ))}
            {merged.connectionInvites.map((invite) => {
              const sender = invite.sender_enterprise ?? invite.enterprise;
              const mine = invite.my_enterprises ?? [];
              return (
                <li key={invite.uuid} data-testid="connection-invite" className="flex flex-wrap items-center gap-3 rounded-lg border border-zinc-200 bg-white p-4 dark:border-zinc-800 dark:bg-zinc-900">
                  <EnterpriseAvatar name={sender?.name} photo={sender?.photo} color={sender?.color} />
                  <span className="flex min-w-0 flex-1 flex-col">
                    <span className="font-medium">{sender?.name}</span>
                    <span className="text-sm text-zinc-600 dark:text-zinc-400">
                      {t("connection_invite_from", { name: (invite.sent_by ?? invite.invited_by)?.name ?? "" })}
                    </span>
                  </span>
                  {mine.length > 1 && (
                    <select
                      aria-label={t("pick_enterprise")}
                      value={chosenForConnection[invite.uuid] ?? ""}
                      onChange={(event) => setChosenForConnection((current) => ({ ...current, [invite.uuid]: event.target.value }))}
                      className="rounded-md border border-zinc-300 bg-white px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-950"
                    >
                      <option value="">{t("pick_enterprise")}</option>
                      {mine.map((enterprise) => (
                        <option key={enterprise.uuid} value={enterprise.uuid}>
                          {enterprise.name}
                        </option>
                      ))}
                    </select>
                  )}
                  <CardButton primary busy={running === invite.uuid} onClick={() => void acceptConnection(invite)}>
                    {t("accept_text")}
                  </CardButton>
                  <CardButton onClick={() => refuseConnection(invite)}>{t("refuse_invitation")}</CardButton>
                </li>
              );
            })}
          </ul>
        </Section>
      )}

      {showDeleted && merged.enterprisesToRestore.length > 0 && (
        <Section title={t("manage_tab_deleted")}>
          <ul className="grid gap-3 sm:grid-cols-2">{merged.enterprisesToRestore.map((enterprise) => enterpriseCard(enterprise, "deleted"))}</ul>
        </Section>
      )}

      {overview.hasNextPage && (
        <button
          type="button"
          onClick={() => void overview.fetchNextPage()}
          disabled={overview.isFetchingNextPage}
          className="mx-auto rounded-md border border-zinc-300 px-4 py-2 text-sm disabled:opacity-60 dark:border-zinc-700"
        >
          {t("load_more")}
        </button>
      )}

      <ConfirmDialog
        open={confirmation !== null}
        title={confirmation?.title ?? ""}
        description={confirmation?.description}
        confirmLabel={t("refuse_invitation")}
        cancelLabel={t("cancel")}
        danger
        onOpenChange={(open) => !open && setConfirmation(null)}
        onConfirm={() => {
          const run = confirmation?.run;
          setConfirmation(null);
          void run?.();
        }}
      />
    </div>
  );
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3">
      <h2 className="text-sm font-semibold text-zinc-500 uppercase">{title}</h2>
      {children}
    </section>
  );
}

function CardButton({ primary = false, busy = false, onClick, children }: { primary?: boolean; busy?: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-busy={busy || undefined}
      className={`rounded-md px-3 py-1.5 text-sm ${primary ? "bg-brand text-white hover:opacity-90" : "border border-zinc-300 dark:border-zinc-700"}`}
    >
      {children}
    </button>
  );
}
