import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Dialog } from "radix-ui";
import { Trash2, X } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { isServiceError } from "../../../core/api/serviceError";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { useEnvironment } from "../../../core/holders/EnvironmentProvider";
import { ConfirmDialog } from "../../../enterprise/components/Dialogs";
import { enterpriseKeys, enterpriseService } from "../../../enterprise/enterpriseService";
import type { Environment, EnvironmentMember, RoleEnvironment, ViewOption } from "../environmentRecords";
import { canonicalRole, fieldViewOption } from "../environmentRules";
import { environmentKeys, environmentService } from "../environmentService";
import { addableMembers, isLastOwner, mayActOnRow, offeredRoles } from "./memberRules";

const ROLE_TITLES: Record<RoleEnvironment, string> = {
  owner: "Owner",
  complete_access: "Complete Access",
  edit: "Edit",
  comment: "Comment",
  view: "View",
};

const VIEW_OPTIONS: Array<[ViewOption, string]> = [
  ["BOTH", "Exibir em ambos"],
  ["CARD", "Exibir apenas no card"],
  ["DETAIL", "Exibir apenas em detalhes"],
  ["NONE", "Ocultar campo"],
];

/** The native fields, by the keys the service stores them under. */
const NATIVE_FIELDS: Array<[string, string]> = [
  ["email", "E-mail"],
  ["phone", "Telefone"],
  ["description", "Descrição"],
  ["priority", "Prioridade"],
  ["due_date", "Data de entrega"],
  ["created_at", "Data de criação"],
  ["status_changed_at", "Última atualização"],
  ["date_conclusion", "Data de conclusão"],
  ["labels", "Etiquetas"],
  ["responsables", "Responsáveis"],
];

const sectionTitle = "text-sm font-semibold text-zinc-800 dark:text-zinc-200";

/** The environment's settings: privacy, member-only mode, members and their roles, field visibility. */
export function EnvironmentSettingsPanel({ environment, onClose }: { environment: Environment; onClose: () => void }) {
  return (
    <Dialog.Root open onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-40 bg-black/30" />
        <Dialog.Content
          aria-describedby={undefined}
          data-testid="environment-settings"
          className="fixed top-0 right-0 z-50 flex h-full w-[min(30rem,100vw)] flex-col gap-5 overflow-y-auto bg-white p-5 shadow-xl dark:bg-zinc-900"
        >
          <div className="flex items-center gap-2">
            <Dialog.Title className="flex-1 text-lg font-semibold">Configurações do ambiente</Dialog.Title>
            <Dialog.Close aria-label="Fechar" className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
              <X className="size-4" aria-hidden />
            </Dialog.Close>
          </div>
          <PrivacySection environment={environment} />
          <MembersSection environment={environment} />
          <FieldsSection environment={environment} />
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}

function PrivacySection({ environment }: { environment: Environment }) {
  const queryClient = useQueryClient();
  const { canManageEnvironment, setEnvironment, environment: held } = useEnvironment();
  const [busy, setBusy] = useState(false);
  const privacy = environment.permission === "private" ? "private" : "public";
  const onlyMember = environment.only_member === 1 || environment.only_member === true;

  /** Only the field that changed goes: the other stays as a colleague may just have set it. */
  const change = async (patch: { permission: "public" | "private" } | { only_member: 0 | 1 }) => {
    setBusy(true);
    const before = held;
    if (held && held.id === environment.id) setEnvironment({ ...held, ...patch });
    try {
      await environmentService.updatePrivacy(environment.id, patch);
      toast.success("Permissions updated successfully");
      void queryClient.invalidateQueries({ queryKey: environmentKeys.members(environment.id) });
      void queryClient.invalidateQueries({ queryKey: ["environment-board"] });
    } catch (failure) {
      if (before) setEnvironment(before);
      toast.error(isServiceError(failure) ? failure.message : "Erro ao atualizar permissões");
    } finally {
      setBusy(false);
    }
  };

  return (
    <section className="flex flex-col gap-2" aria-label="Privacidade">
      <h2 className={sectionTitle}>Privacidade</h2>
      {(
        [
          ["public", "Público", "Qualquer pessoa da empresa pode ver o ambiente mas precisam ser adicionados para participar"],
          ["private", "Privado", "Somente membros adicionados ao ambiente podem ver e participar"],
        ] as const
      ).map(([value, label, description]) => (
        <label key={value} className="flex items-start gap-2 text-sm">
          <input type="radio" name="environment-privacy" checked={privacy === value} disabled={!canManageEnvironment || busy} onChange={() => void change({ permission: value })} className="mt-1" />
          <span>
            <span className="font-medium">{label}</span>
            <span className="block text-xs text-zinc-500">{description}</span>
          </span>
        </label>
      ))}
      <label className="flex items-center gap-2 text-sm">
        <input type="checkbox" checked={onlyMember} disabled={!canManageEnvironment || busy} onChange={(event) => void change({ only_member: event.target.checked ? 1 : 0 })} />
        Members can only see the items they have viewing permission for.
      </label>
    </section>
  );
}

function MembersSection({ environment }: { environment: Environment }) {
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const { canManageEnvironment, hasMinPermission } = useEnvironment();
  const isOwner = hasMinPermission("owner");
  const key = environmentKeys.members(environment.id);
  const members = useQuery({ queryKey: key, queryFn: () => environmentService.members(environment.id) });
  const people = useQuery({
    queryKey: enterpriseKeys.members(enterprise?.id),
    queryFn: async () => (await enterpriseService.members(enterprise!.id)).users ?? [],
    enabled: canManageEnvironment && !!enterprise,
    staleTime: 5 * 60 * 1000,
  });
  const [search, setSearch] = useState("");
  const [picked, setPicked] = useState<number | null>(null);
  const [role, setRole] = useState<RoleEnvironment>("view");
  const [removing, setRemoving] = useState<EnvironmentMember | null>(null);
  const list = members.data ?? [];
  const candidates = addableMembers(people.data ?? [], list, search);

  const add = async () => {
    if (picked === null || !canManageEnvironment) return;
    try {
      const answer = await environmentService.addMember(environment.id, picked, role);
      toast.success(answer.message ?? "Membro adicionado");
      setPicked(null);
      setRole("view");
    } catch (failure) {
      toast.error(isServiceError(failure) ? failure.message : "Erro ao adicionar membro");
    } finally {
      void queryClient.invalidateQueries({ queryKey: key });
    }
  };

  const changeRole = async (member: EnvironmentMember, next: RoleEnvironment) => {
    if (!member.user) return;
    try {
      const answer = await environmentService.changeMemberRole(environment.id, member.user.id, next);
      if (answer.message) toast.success(answer.message);
    } catch (failure) {
      toast.error(isServiceError(failure) ? failure.message : "Erro ao alterar a função");
    } finally {
      void queryClient.invalidateQueries({ queryKey: key });
    }
  };

  const remove = async (member: EnvironmentMember) => {
    setRemoving(null);
    if (!member.user) return;
    if (isLastOwner(list, member.user.id)) {
      toast.error("The enterprise owner cannot be removed. It is necessary to indicate another owner beforehand.");
      return;
    }
    const snapshot = queryClient.getQueryData<EnvironmentMember[]>(key);
    queryClient.setQueryData<EnvironmentMember[]>(key, (current) => current?.filter((entry) => entry.user?.id !== member.user?.id));
    try {
      await environmentService.removeMember(environment.id, member.user.id);
      toast.success("User removed successfully!");
    } catch (failure) {
      if (snapshot) queryClient.setQueryData(key, snapshot);
      toast.error(isServiceError(failure) ? failure.message : "Erro ao remover membro");
    } finally {
      void queryClient.invalidateQueries({ queryKey: key });
    }
  };

  return (
    <section className="flex flex-col gap-2" aria-label="Membros">
      <h2 className={sectionTitle}>Membros</h2>
      {canManageEnvironment && (
        <div className="flex flex-col gap-2 rounded-md border border-zinc-200 p-3 dark:border-zinc-800">
          <p className="text-sm font-medium">Add member</p>
          <p className="text-xs text-zinc-500">Add a new member to the environment.</p>
          <input value={search} onChange={(event) => setSearch(event.target.value)} placeholder="E-mail" aria-label="Buscar membro por e-mail" className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950" />
          <select aria-label="Membro" value={picked ?? ""} onChange={(event) => setPicked(event.target.value === "" ? null : Number(event.target.value))} className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950">
            <option value="">Escolha uma pessoa</option>
            {candidates.map((person) => (
              <option key={person.user.id} value={person.user.id}>
                {person.user.name} ({person.user.email})
              </option>
            ))}
          </select>
          <div className="flex items-center gap-2">
            <RoleSelect value={role} onChange={setRole} roles={offeredRoles(isOwner)} label="Função do novo membro" />
            <button
              type="button"
              disabled={picked === null || candidates.length === 0}
              title={candidates.length === 0 ? "No more members can to add to the environment" : undefined}
              onClick={() => void add()}
              className="rounded-md bg-brand px-3 py-1 text-sm text-white disabled:opacity-50"
            >
              Adicionar
            </button>
          </div>
          {people.isSuccess && candidates.length === 0 && search.trim() === "" && <p className="text-xs text-zinc-500">No more members can to add to the environment</p>}
        </div>
      )}
      {members.isPending ? (
        <p className="text-sm text-zinc-500">Carregando...</p>
      ) : members.isError ? (
        <p className="text-sm text-red-600">Não foi possível carregar os membros.</p>
      ) : (
        <ul className="flex flex-col divide-y divide-zinc-100 dark:divide-zinc-800" aria-label="Membros do ambiente">
          {list.map((member) => {
            const rowRole = canonicalRole(member.role_environment);
            const mayAct = mayActOnRow(member, { isOwner, canManage: canManageEnvironment });
            return (
              <li key={member.user?.id ?? member.id} className="flex items-center gap-2 py-2" data-testid="environment-member">
                <span className="min-w-0 flex-1">
                  <span className="block truncate text-sm">{member.user?.name}</span>
                  <span className="block truncate text-xs text-zinc-500">{member.user?.email}</span>
                </span>
                {mayAct ? (
                  <RoleSelect value={rowRole} onChange={(next) => void changeRole(member, next)} roles={offeredRoles(isOwner)} label={`Função de ${member.user?.name ?? ""}`} />
                ) : (
                  <span className="text-xs text-zinc-600 dark:text-zinc-400">{ROLE_TITLES[rowRole]}</span>
                )}
                {mayAct && (
                  <button type="button" aria-label={`Remover ${member.user?.name ?? ""}`} onClick={() => setRemoving(member)} className="rounded p-1 text-zinc-500 hover:bg-zinc-100 dark:hover:bg-zinc-800">
                    <Trash2 className="size-4" aria-hidden />
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      <ConfirmDialog
        open={removing !== null}
        title="Do you want to delete this member?"
        confirmLabel="Remover"
        cancelLabel="Cancelar"
        danger
        onConfirm={() => removing && void remove(removing)}
        onOpenChange={(open) => !open && setRemoving(null)}
      />
    </section>
  );
}

function RoleSelect({ value, onChange, roles, label }: { value: RoleEnvironment; onChange: (role: RoleEnvironment) => void; roles: RoleEnvironment[]; label: string }) {
  const shown = roles.includes(value) ? roles : [value, ...roles];
  return (
    <select aria-label={label} value={value} onChange={(event) => onChange(event.target.value as RoleEnvironment)} className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950">
      {shown.map((role) => (
        <option key={role} value={role} disabled={!roles.includes(role)}>
          {ROLE_TITLES[role]}
        </option>
      ))}
    </select>
  );
}

function FieldsSection({ environment }: { environment: Environment }) {
  const { canManageEnvironment, updateFieldVisibility } = useEnvironment();
  return (
    <section className="flex flex-col gap-2" aria-label="Visibilidade dos campos">
      <h2 className={sectionTitle}>Visibilidade dos campos</h2>
      <ul className="flex flex-col gap-1">
        {NATIVE_FIELDS.map(([key, label]) => (
          <li key={key} className="flex items-center gap-2 text-sm">
            <span className="flex-1">{label}</span>
            <select
              aria-label={`Visibilidade de ${label}`}
              value={fieldViewOption(environment, key)}
              disabled={!canManageEnvironment}
              onChange={(event) => updateFieldVisibility(key, event.target.value as ViewOption)}
              className="rounded-md border border-zinc-300 px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950"
            >
              {VIEW_OPTIONS.map(([option, text]) => (
                <option key={option} value={option}>
                  {text}
                </option>
              ))}
            </select>
          </li>
        ))}
      </ul>
    </section>
  );
}
