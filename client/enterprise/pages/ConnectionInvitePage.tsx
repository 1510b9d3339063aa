import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, Navigate, useNavigate, useParams } from "react-router";
import { toast } from "sonner";
import { useAuth } from "../../core/holders/AuthProvider";
import { AuthCard, PrimaryButton, SecondaryButton } from "../../core/session/pages/formParts";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { failureMessage } from "../failureMessage";
import { enterpriseService } from "../enterpriseService";


/** `/connection-invite/:uuid`: another enterprise asks to connect; the user picks which of theirs. */
export function ConnectionInvitePage() {
  const { t } = useTranslation();
  const { uuid = "" } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { isAuthenticated } = useAuth();
  const [chosen, setChosen] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const invitation = useQuery({
    queryKey: ["connection-invite", uuid],
    queryFn: async () => (await enterpriseService.connectionInvite(uuid)).data ?? null,
    enabled: isAuthenticated && uuid !== "",
    retry: false,
  });
  const mine = invitation.data?.my_enterprises ?? [];

  // With one enterprise to connect there is nothing to choose.
  useEffect(() => {
    if (chosen === null && mine.length === 1 && mine[0]?.uuid) setChosen(mine[0].uuid);
  }, [chosen, mine]);

  if (!isAuthenticated) return <Navigate to={`/login?invite_connection=${encodeURIComponent(uuid)}`} replace />;

  if (invitation.isPending) {
    return (
      <AuthCard title={t("page_connection_invite")}>
        <div className="flex flex-col gap-2" aria-label={t("loading")}>
          <div className="h-12 animate-pulse rounded-md bg-zinc-100 dark:bg-zinc-800" />
          <div className="h-8 animate-pulse rounded-md bg-zinc-100 dark:bg-zinc-800" />
        </div>
      </AuthCard>
    );
  }
  const invite = invitation.data;
  if (!invite) {
    return (
      <AuthCard title="Convite inválido ou expirado" subtitle="Verifique o link recebido por email ou peça para a empresa enviar um novo convite.">
        <Link to="/" className="text-sm font-medium text-brand hover:underline dark:text-violet-300">
          Voltar ao início
        </Link>
      </AuthCard>
    );
  }

  const sender = invite.sender_enterprise ?? invite.enterprise;
  const connect = async () => {
    if (!chosen || busy) return;
    setBusy(true);
    try {
      const answer = await enterpriseService.acceptConnection(uuid, chosen);
      toast.success(answer.message || "Conexão estabelecida.");
      void queryClient.invalidateQueries({ queryKey: ["enterprise-connections"] });
      navigate(`/c/${encodeURIComponent(chosen)}/profile/profile-enterprise/zibo-connect`);
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao aceitar convite."));
      setBusy(false);
    }
  };
  const reject = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const answer = await enterpriseService.rejectConnection(uuid);
      toast.success(answer.message || "Convite rejeitado.");
      navigate("/");
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao rejeitar convite."));
      setBusy(false);
    }
  };

  return (
    <AuthCard title={t("page_connection_invite")}>
      <div className="flex flex-col gap-4" data-testid="connection-invitation">
        <div className="flex items-center gap-3">
          <EnterpriseAvatar name={sender?.name} photo={sender?.photo} color={sender?.color} size={48} />
          <div className="flex flex-col">
            <span className="font-semibold">{sender?.name}</span>
            <span className="text-sm text-zinc-600 dark:text-zinc-400">Enviado por {invite.sent_by?.name ?? invite.invited_by?.name ?? ""}</span>
          </div>
        </div>
        <fieldset className="flex flex-col gap-2">
          <legend className="mb-2 text-sm font-medium">Conectar com qual empresa?</legend>
          {mine.length === 0 && <p className="text-sm text-zinc-600 dark:text-zinc-400">Você não tem empresas elegíveis para aceitar este convite.</p>}
          {mine.map((enterprise) => (
            <label key={enterprise.uuid} className="flex items-center gap-2 rounded-md border border-zinc-200 p-2 text-sm dark:border-zinc-800">
              <input type="radio" name="accepting-enterprise" checked={chosen === enterprise.uuid} onChange={() => setChosen(enterprise.uuid ?? null)} />
              <EnterpriseAvatar name={enterprise.name} photo={enterprise.photo} color={enterprise.color} size={24} />
              {enterprise.name}
            </label>
          ))}
        </fieldset>
        <div className="flex gap-2">
          <PrimaryButton type="button" className="flex-1" disabled={!chosen || busy} onClick={() => void connect()}>
            Conectar
          </PrimaryButton>
          <SecondaryButton type="button" disabled={busy} onClick={() => void reject()}>
            Rejeitar
          </SecondaryButton>
        </div>
      </div>
    </AuthCard>
  );
}
