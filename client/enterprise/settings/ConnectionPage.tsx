import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams } from "react-router";
import { toast } from "sonner";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { ConfirmDialog, FormDialog, Spinner } from "../components/Dialogs";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { failureMessage } from "../failureMessage";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import type { SharedUser } from "../records";


/** `zibo-connect/:connectionUuid`: the members each side shares, sharing more, and ending the connection. */
export function ConnectionPage() {
  const { t } = useTranslation();
  const { connectionUuid = "" } = useParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const [sharing, setSharing] = useState(false);
  const [ending, setEnding] = useState(false);

  const connections = useQuery({
    queryKey: enterpriseKeys.connections(enterprise?.id),
    queryFn: async () => (await enterpriseService.connections()).data ?? [],
    enabled: enterprise !== null,
  });
  const shared = useQuery({
    queryKey: enterpriseKeys.sharedUsers(connectionUuid),
    queryFn: async () => (await enterpriseService.sharedUsers(connectionUuid)).data ?? [],
    retry: false,
  });
  const refresh = () => {
    void queryClient.invalidateQueries({ queryKey: enterpriseKeys.sharedUsers(connectionUuid) });
    void queryClient.invalidateQueries({ queryKey: ["enterprise-connections"] });
  };

  const connection = connections.data?.find((entry) => entry.uuid === connectionUuid);
  if (connections.isPending || shared.isPending) return <Spinner label={t("loading")} />;
  if (!connection || shared.isError) {
    return (
      <div className="flex flex-col gap-2" data-testid="connection-not-found">
        <h1 className="text-lg font-semibold">Conexão não encontrada</h1>
        <p className="text-sm text-zinc-500">A conexão que você tentou abrir não existe ou foi removida.</p>
        <Link to=".." relative="path" className="text-sm text-brand hover:underline dark:text-violet-300">
          Zibo Connect
        </Link>
      </div>
    );
  }

  const mine = (shared.data ?? []).filter((entry) => entry.is_from_my_enterprise);
  const theirs = (shared.data ?? []).filter((entry) => !entry.is_from_my_enterprise);

  const unshare = async (entry: SharedUser) => {
    try {
      const answer = await enterpriseService.unshareUser(connectionUuid, entry.user.id);
      toast.success(answer.message || "Membro removido da conexão.");
      refresh();
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao remover membro."));
    }
  };
  const end = async () => {
    try {
      const answer = await enterpriseService.endConnection(connectionUuid);
      toast.success(answer.message || "Conexão cancelada.");
      refresh();
      navigate("..", { relative: "path" });
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao cancelar conexão."));
    } finally {
      setEnding(false);
    }
  };

  const list = (entries: SharedUser[], removable: boolean) =>
    entries.length === 0 ? (
      <p className="text-sm text-zinc-500">{t("no_shared_members")}</p>
    ) : (
      <ul className="flex flex-col divide-y divide-zinc-200 rounded-lg border border-zinc-200 dark:divide-zinc-800 dark:border-zinc-800">
        {entries.map((entry) => (
          <li key={entry.user.id} className="flex items-center gap-3 p-3 text-sm">
            <EnterpriseAvatar name={entry.user.name} photo={entry.user.profile_photo_path} size={28} />
            <span className="flex min-w-0 flex-1 flex-col">
              <span className="truncate font-medium">{entry.user.name}</span>
              <span className="truncate text-xs text-zinc-500">{entry.user.email}</span>
            </span>
            {removable && (
              <button type="button" onClick={() => void unshare(entry)} className="text-red-600 hover:underline">
                {t("remove")}
              </button>
            )}
          </li>
        ))}
      </ul>
    );

  return (
    <div className="flex flex-col gap-6" data-testid="connection-page">
      <div className="flex items-center gap-3">
        <EnterpriseAvatar name={connection.partner_enterprise?.name} photo={connection.partner_enterprise?.photo} color={connection.partner_enterprise?.color} size={48} />
        <h1 className="flex-1 text-xl font-semibold">{connection.partner_enterprise?.name}</h1>
        <button type="button" onClick={() => setEnding(true)} className="rounded-md border border-red-300 px-3 py-1.5 text-sm text-red-700">
          Cancelar conexão
        </button>
      </div>
      <section className="flex flex-col gap-2">
        <div className="flex items-center justify-between">
          <h2 className="font-medium">Membros que você está compartilhando</h2>
          <button type="button" onClick={() => setSharing(true)} className="text-sm text-brand hover:underline dark:text-violet-300">
            {t("share_members")}
          </button>
        </div>
        {list(mine, true)}
      </section>
      <section className="flex flex-col gap-2">
        <h2 className="font-medium">Membros liberados pela empresa parceira</h2>
        {list(theirs, false)}
      </section>
      {enterprise && sharing && (
        <ShareMembersDialog
          enterpriseId={enterprise.id}
          connectionUuid={connectionUuid}
          alreadyShared={new Set(mine.map((entry) => entry.user.id))}
          onClose={() => setSharing(false)}
          onShared={refresh}
        />
      )}
      <ConfirmDialog
        open={ending}
        title="Cancelar conexão"
        description={t("end_connection_confirm", { name: connection.partner_enterprise?.name ?? "" })}
        confirmLabel="Cancelar conexão"
        cancelLabel={t("back")}
        danger
        onOpenChange={setEnding}
        onConfirm={() => void end()}
      />
    </div>
  );
}

function ShareMembersDialog({
  enterpriseId,
  connectionUuid,
  alreadyShared,
  onClose,
  onShared,
}: {
  enterpriseId: number;
  connectionUuid: string;
  alreadyShared: Set<number>;
  onClose: () => void;
  onShared: () => void;
}) {
  const { t } = useTranslation();
  const [search, setSearch] = useState("");
  const [picked, setPicked] = useState<Set<number>>(new Set());
  const [sending, setSending] = useState(false);
  const members = useQuery({
    queryKey: enterpriseKeys.members(enterpriseId),
    queryFn: async () => (await enterpriseService.members(enterpriseId)).users ?? [],
    staleTime: 5 * 60 * 1000,
  });
  const needle = search.trim().toLowerCase();
  const candidates = (members.data ?? []).filter(
    (member) =>
      !alreadyShared.has(member.user.id) &&
      (needle === "" || (member.user.name ?? "").toLowerCase().includes(needle) || (member.user.email ?? "").toLowerCase().includes(needle)),
  );

  const share = async () => {
    setSending(true);
    try {
      await enterpriseService.shareUsers(connectionUuid, [...picked]);
      toast.success(t("members_shared"));
      onShared();
      onClose();
    } catch (failure) {
      toast.error(failureMessage(failure, t("something_went_wrong")));
      setSending(false);
    }
  };

  return (
    <FormDialog open onOpenChange={(open) => !open && !sending && onClose()} title={t("share_members")}>
      <input
        type="search"
        placeholder="Buscar por nome ou email"
        aria-label="Buscar por nome ou email"
        value={search}
        onChange={(event) => setSearch(event.target.value)}
        className="w-full rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
      />
      <ul className="mt-3 flex max-h-64 flex-col gap-1 overflow-y-auto">
        {candidates.map((member) => (
          <li key={member.user.id}>
            <label className="flex items-center gap-2 rounded-md p-2 text-sm hover:bg-zinc-50 dark:hover:bg-zinc-800">
              <input
                type="checkbox"
                checked={picked.has(member.user.id)}
                onChange={(event) =>
                  setPicked((current) => {
                    const next = new Set(current);
                    if (event.target.checked) next.add(member.user.id);
                    else next.delete(member.user.id);
                    return next;
                  })
                }
              />
              {member.user.name} <span className="text-zinc-500">{member.user.email}</span>
            </label>
          </li>
        ))}
      </ul>
      <button type="button" disabled={picked.size === 0 || sending} onClick={() => void share()} className="mt-4 rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
        Compartilhar ({picked.size})
      </button>
    </FormDialog>
  );
}
