import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, Navigate, useNavigate, useParams } from "react-router";
import { toast } from "sonner";
import { failureMessage } from "../failureMessage";
import { isServiceError } from "../../core/api/serviceError";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../../core/records";
import { AuthCard, FormMessage, PrimaryButton, SecondaryButton } from "../../core/session/pages/formParts";
import { sessionService } from "../../core/session/sessionService";
import { clearEnvironment } from "../../core/session/tenantEvents";
import { removeKey } from "../../core/storage";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { enterpriseService } from "../enterpriseService";
import { invalidateEnterpriseLists } from "../enterpriseLists";
import { acceptInvitationFlow } from "../inviteAcceptance";
import { roleLabel } from "../memberRules";

const wait = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * `/invite/:uuid`: an invitation to join an enterprise. The user sees who invites them to what
 * and confirms; nothing is accepted by opening the page.
 */
export function InvitePage() {
  const { t } = useTranslation();
  const { uuid } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { isAuthenticated, user, logoutContext } = useAuth();
  const { setEnterprise, applyEnterpriseState } = useEnterpriseContext();
  const [phase, setPhase] = useState<"asking" | "working" | "refusing">("asking");
  const invalidWarned = useRef(false);

  const preview = useQuery({
    queryKey: ["invitation", uuid],
    queryFn: () => enterpriseService.invitationPreview(uuid!),
    enabled: isAuthenticated && Boolean(uuid),
    retry: false,
  });

  useEffect(() => {
    if (uuid || invalidWarned.current) return;
    invalidWarned.current = true;
    toast.error("Link de convite inválido.");
    navigate("/", { replace: true });
  }, [uuid, navigate]);

  if (!uuid) return null;
  if (!isAuthenticated) return <Navigate to={`/sign-up?invite=${encodeURIComponent(uuid)}`} replace />;

  const accept = async () => {
    setPhase("working");
    setEnterprise(null);
    removeKey("session", "selectedEnterprise");
    clearEnvironment();
    const outcome = await acceptInvitationFlow({
      accept: () => enterpriseService.acceptInvitation(uuid),
      askCurrentEnterprise: sessionService.currentEnterprise,
      wait,
      onAccepted: () => {
        invalidateEnterpriseLists(queryClient);
        void queryClient.invalidateQueries({ queryKey: ["role"] });
        toast.success("Convite aceito com sucesso!");
      },
    });
    if (outcome.kind === "open") {
      const joined = outcome.enterprise;
      if (typeof joined.id === "number" && joined.name) applyEnterpriseState(joined as EnterpriseRecord);
      navigate(`/c/${encodeURIComponent(joined.uuid)}`, { replace: true });
    } else if (outcome.kind === "reload") {
      window.location.assign("/");
    } else {
      toast.error(outcome.message);
      navigate("/", { replace: true });
    }
  };

  const refuse = async () => {
    setPhase("refusing");
    try {
      if (!preview.data?.is_open_link) await enterpriseService.rejectInvitation(uuid);
      toast.success(t("join_invite_rejected"));
      navigate("/", { replace: true });
    } catch (failure) {
      toast.error(failureMessage(failure, t("join_invite_reject_error")));
      setPhase("asking");
    }
  };

  if (phase === "working") {
    return (
      <AuthCard title="Processando seu convite...">
        <p className="text-sm text-zinc-600 dark:text-zinc-400" role="status">
          Aguarde um momento enquanto validamos seu acesso à plataforma.
        </p>
      </AuthCard>
    );
  }

  if (preview.isPending) {
    return (
      <AuthCard title={t("page_invite")}>
        <div className="h-16 animate-pulse rounded-md bg-zinc-100 dark:bg-zinc-800" aria-label={t("loading")} />
      </AuthCard>
    );
  }

  const invitation = preview.data;
  const usable = invitation && (invitation.status ?? "pending") === "pending";
  if (!invitation || !usable) {
    const message = preview.error && isServiceError(preview.error) && preview.error.status !== 404 ? preview.error.message : "Convite inválido ou expirado";
    return (
      <AuthCard title={t("page_invite")}>
        <FormMessage tone="error">{invitation?.status === "expired" ? "Este convite expirou. Peça um novo convite." : invitation ? "Este convite já foi usado ou cancelado." : message}</FormMessage>
        <Link to="/" className="mt-4 inline-block text-sm font-medium text-brand hover:underline dark:text-violet-300">
          Voltar ao início
        </Link>
      </AuthCard>
    );
  }

  const enterpriseName = invitation.enterprise?.name ?? invitation.enterprise_name ?? "";
  const forSomeoneElse = Boolean(invitation.email && user?.email && invitation.email.toLowerCase() !== user.email.toLowerCase());
  return (
    <AuthCard title={t("page_invite")}>
      <div className="flex flex-col gap-4" data-testid="invitation">
        <div className="flex items-center gap-3">
          <EnterpriseAvatar name={enterpriseName} photo={invitation.enterprise?.photo} color={invitation.enterprise?.color} size={48} />
          <div className="flex flex-col">
            <span className="font-semibold">{enterpriseName}</span>
            {invitation.role && (
              <span className="text-sm text-zinc-600 dark:text-zinc-400">
                {t("invited_as")} {roleLabel(invitation.role, t)}
              </span>
            )}
          </div>
        </div>
        <p className="text-sm">
          {t("invitation_from", { sender: invitation.sender_name || "Alguém", enterprise: enterpriseName })}
        </p>
        {forSomeoneElse ? (
          <>
            <FormMessage tone="error">{t("invitation_for_other_account", { email: invitation.email })}</FormMessage>
            <SecondaryButton type="button" onClick={logoutContext}>
              {t("sign_in_with_other_account")}
            </SecondaryButton>
          </>
        ) : (
          <div className="flex gap-2">
            <PrimaryButton type="button" className="flex-1" onClick={() => void accept()} disabled={phase !== "asking"}>
              {t("accept_invitation")}
            </PrimaryButton>
            <SecondaryButton type="button" onClick={() => void refuse()} disabled={phase !== "asking"}>
              {t("refuse_invitation")}
            </SecondaryButton>
          </div>
        )}
      </div>
    </AuthCard>
  );
}
