import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterpriseEvents } from "../../core/realtime/hooks";
import { formatServiceDay } from "../../shared/serviceDate";
import { ConfirmDialog, FormDialog, Spinner } from "../components/Dialogs";
import { EmailField } from "../components/EmailField";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { failureMessage } from "../failureMessage";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import type { ConnectionInvite } from "../records";

const ALREADY_PENDING = "Já existe um convite pendente para este email";

/** `zibo-connect`: the enterprise's connections, its pending invitations, and inviting another. */
export function ConnectionsPage() {
  const { t, i18n } = useTranslation();
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id;
  const [inviting, setInviting] = useState(false);
  const [cancelling, setCancelling] = useState<ConnectionInvite | null>(null);
  usePageTitle("Zibo Connect");

  const connections = useQuery({
    queryKey: enterpriseKeys.connections(enterpriseId),
    queryFn: async () => (await enterpriseService.connections()).data ?? [],
    enabled: enterpriseId !== undefined,
  });
  const sent = useQuery({
    queryKey: enterpriseKeys.connectionInvitesSent(enterpriseId),
    queryFn: async () => (await enterpriseService.connectionInvitesSent()).data ?? [],
    enabled: enterpriseId !== undefined,
  });
  const refresh = () => {
    void queryClient.invalidateQueries({ queryKey: ["enterprise-connections"] });
    void queryClient.invalidateQueries({ queryKey: ["enterprise-connections-sent"] });
  };
  useEnterpriseEvents(enterpriseId, { "enterprise.connections.updated": refresh });

  const cancel = async () => {
    if (!cancelling) return;
    try {
      const answer = await enterpriseService.cancelConnectionInvite(cancelling.uuid);
      toast.success(answer.message || "Convite cancelado.");
      refresh();
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao cancelar convite."));
    } finally {
      setCancelling(null);
    }
  };

  if (!enterprise) return null;
  return (
    <div className="flex flex-col gap-6" data-testid="connections-page">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-xl font-semibold">Zibo Connect</h1>
        <button type="button" onClick={() => setInviting(true)} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white">
          Convidar empresa
        </button>
      </div>
      {connections.isPending ? (
        <Spinner label={t("loading")} />
      ) : (connections.data ?? []).length === 0 ? (
        <p className="text-sm text-zinc-500">{t("no_connections_yet")}</p>
      ) : (
        <ul className="grid gap-3 sm:grid-cols-2">
          {(connections.data ?? []).map((connection) => (
            <li key={connection.uuid}>
              <Link to={connection.uuid} className="flex items-center gap-3 rounded-lg border border-zinc-200 p-4 hover:border-brand dark:border-zinc-800">
                <EnterpriseAvatar name={connection.partner_enterprise?.name} photo={connection.partner_enterprise?.photo} color={connection.partner_enterprise?.color} />
                <span className="flex flex-col">
                  <span className="font-medium">{connection.partner_enterprise?.name}</span>
                  <span className="text-xs text-zinc-500">{t("shared_members_count", { count: connection.shared_users_count ?? 0 })}</span>
                </span>
              </Link>
            </li>
          ))}
        </ul>
      )}
      {(sent.data ?? []).length > 0 && (
        <section className="flex flex-col gap-2">
          <h2 className="text-sm font-semibold text-zinc-500">Convites pendentes</h2>
          <ul className="flex flex-col divide-y divide-zinc-200 rounded-lg border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800">
            {(sent.data ?? []).map((invite) => (
              <li key={invite.uuid} className="flex flex-wrap items-center gap-3 p-3 text-sm">
                <span className="flex min-w-0 flex-1 flex-col">
                  <span className="font-medium">{invite.email}</span>
                  <span className="text-xs text-zinc-500">
                    Enviado por {invite.sent_by?.name} · Convidado {formatServiceDay(invite.created_at, i18n.language)} · Expira {formatServiceDay(invite.expires_at, i18n.language)}
                  </span>
                </span>
                <button type="button" onClick={() => setCancelling(invite)} className="text-red-600 hover:underline">
                  {t("cancel")}
                </button>
              </li>
            ))}
          </ul>
        </section>
      )}
      <InviteEnterpriseDialog open={inviting} onOpenChange={setInviting} onSent={refresh} />
      <ConfirmDialog
        open={cancelling !== null}
        title="Cancelar convite?"
        description={cancelling?.email}
        confirmLabel={t("cancel_invitation")}
        cancelLabel={t("back")}
        danger
        onOpenChange={(open) => !open && setCancelling(null)}
        onConfirm={() => void cancel()}
      />
    </div>
  );
}

function InviteEnterpriseDialog({ open, onOpenChange, onSent }: { open: boolean; onOpenChange: (open: boolean) => void; onSent: () => void }) {
  const { t } = useTranslation();
  const [email, setEmail] = useState("");
  const [problem, setProblem] = useState<string | null>(null);
  const [sending, setSending] = useState(false);

  const send = async (event: FormEvent) => {
    event.preventDefault();
    const address = email.trim();
    if (address === "") return setProblem("Informe um email");
    if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(address)) return setProblem("Email inválido");
    setSending(true);
    try {
      const answer = await enterpriseService.inviteEnterprise(address);
      toast.success(answer.message || "Convite enviado com sucesso.");
      onSent();
      setEmail("");
      onOpenChange(false);
    } catch (failure) {
      const error = isServiceError(failure) && typeof failure.error === "string" ? failure.error : failureMessage(failure, "");
      toast.error(error === ALREADY_PENDING ? t("connection_invite_already_pending") : error || t("connection_invite_send_error"));
    } finally {
      setSending(false);
    }
  };

  return (
    <FormDialog open={open} onOpenChange={(next) => !sending && onOpenChange(next)} title="Convidar empresa">
      <form onSubmit={send} noValidate className="flex flex-col gap-3">
        <EmailField
          label={"Email do proprietário"}
          value={email}
          problem={problem}
          onChange={(value) => {
            setProblem(null);
            setEmail(value);
          }}
        />
        <button type="submit" disabled={sending} className="w-fit self-end rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
          {sending ? "Aguarde..." : t("send_invitation")}
        </button>
      </form>
    </FormDialog>
  );
}
