import { useQuery } from "@tanstack/react-query";
import { DropdownMenu } from "radix-ui";
import { Link2, MoreHorizontal, Pencil, Settings, Star, Trash2 } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { useAuth } from "../../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { useEnvironment } from "../../../core/holders/EnvironmentProvider";
import { usePageTitle } from "../../../core/frame/pageTitle";
import { ConfirmDialog, FormDialog } from "../../../enterprise/components/Dialogs";
import { CreateEnvironmentDialog } from "../create/CreateEnvironmentDialog";
import { folderOptions } from "../create/folderOptions";
import type { Environment } from "../environmentRecords";
import { environmentKeys, folderService } from "../environmentService";
import { ENVIRONMENT_ICONS, ENVIRONMENT_PALETTE } from "../palette";
import { EnvironmentSettingsPanel } from "../settings/EnvironmentSettingsPanel";
import { useEnvironmentActions } from "../useEnvironmentActions";
import { EnvironmentIcon } from "./EnvironmentIcon";

const itemClass = "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";

/** The top of an environment's views: icon, name, card count, star, copy link, edit, delete, settings. */
export function EnvironmentHeader({ environment }: { environment: Environment }) {
  const navigate = useNavigate();
  const { enterprise } = useEnterpriseContext();
  const { canManageEnvironment, hasMinPermission } = useEnvironment();
  const actions = useEnvironmentActions();
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [replacing, setReplacing] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  usePageTitle(environment.name);
  const count = typeof environment.total_cards === "number" ? environment.total_cards : typeof environment.cards_count === "number" ? environment.cards_count : null;
  const home = enterprise ? `/c/${encodeURIComponent(enterprise.uuid)}` : "/";

  const copyLink = async () => {
    if (!enterprise) return;
    const link = `${window.location.origin}/c/${enterprise.uuid}/e/${environment.uuid}/k`;
    try {
      await navigator.clipboard.writeText(link);
      toast.success("Link copied successfully!");
    } catch {
      toast.error("Não foi possível copiar o link.");
    }
  };

  const remove = async () => {
    setDeleting(false);
    const outcome = await actions.remove(environment);
    if (outcome === "last_environment") setReplacing(true);
    else if (outcome === "deleted") {
      toast.success("Ambiente excluído");
      navigate(home, { replace: true });
    }
  };

  return (
    <header className="flex items-center gap-2 border-b border-zinc-200 px-4 py-2 dark:border-zinc-800" data-testid="environment-header">
      <EnvironmentIcon environment={environment} size={20} />
      <h1 className="min-w-0 truncate text-lg font-semibold" data-testid="environment-name">
        {environment.name}
      </h1>
      {count !== null && <span className="text-sm text-zinc-500">{count === 1 ? "1 card" : `${count} cards`}</span>}
      <button
        type="button"
        aria-pressed={environment.is_favorite === true}
        aria-label={environment.is_favorite ? "Remover dos favoritos" : "Adicionar aos favoritos"}
        onClick={() => void actions.setFavorite(environment, environment.is_favorite !== true)}
        className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800"
      >
        <Star className={`size-4 ${environment.is_favorite ? "fill-amber-400 text-amber-400" : "text-zinc-500"}`} aria-hidden />
      </button>
      <span className="flex-1" />
      {canManageEnvironment && (
        <button type="button" onClick={() => setSettingsOpen(true)} className="flex items-center gap-1 rounded-md border border-zinc-300 px-2 py-1 text-sm hover:bg-zinc-100 dark:border-zinc-700 dark:hover:bg-zinc-800">
          <Settings className="size-4" aria-hidden /> Configurações
        </button>
      )}
      <DropdownMenu.Root>
        <DropdownMenu.Trigger aria-label="Mais ações do ambiente" className="rounded p-1 hover:bg-zinc-100 dark:hover:bg-zinc-800">
          <MoreHorizontal className="size-4" aria-hidden />
        </DropdownMenu.Trigger>
        <DropdownMenu.Portal>
          <DropdownMenu.Content align="end" className="z-50 min-w-44 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
            <DropdownMenu.Item className={itemClass} onSelect={() => void copyLink()}>
              <Link2 className="size-4" aria-hidden /> Copiar link
            </DropdownMenu.Item>
            {canManageEnvironment && (
              <DropdownMenu.Item className={itemClass} onSelect={() => setEditing(true)}>
                <Pencil className="size-4" aria-hidden /> Editar
              </DropdownMenu.Item>
            )}
            {hasMinPermission("owner") && (
              <DropdownMenu.Item className={`${itemClass} text-red-600`} onSelect={() => setDeleting(true)}>
                <Trash2 className="size-4" aria-hidden /> Excluir
              </DropdownMenu.Item>
            )}
          </DropdownMenu.Content>
        </DropdownMenu.Portal>
      </DropdownMenu.Root>

      {editing && <EditEnvironmentDialog environment={environment} onClose={() => setEditing(false)} onSave={(changes) => void actions.update(environment, changes)} />}
      <ConfirmDialog
        open={deleting}
        title="Excluir ambiente?"
        description={`"${environment.name}" e os seus itens vão para a lixeira.`}
        confirmLabel="Excluir"
        cancelLabel="Cancelar"
        danger
        onConfirm={() => void remove()}
        onOpenChange={setDeleting}
      />
      <CreateEnvironmentDialog open={replacing} onOpenChange={setReplacing} replacing={{ environmentId: environment.id }} />
      {settingsOpen && <EnvironmentSettingsPanel environment={environment} onClose={() => setSettingsOpen(false)} />}
    </header>
  );
}

/** Name, icon or colour, and folder of the environment. */
function EditEnvironmentDialog({ environment, onClose, onSave }: { environment: Environment; onClose: () => void; onSave: (changes: Pick<Environment, "name" | "photo" | "color" | "folder_id">) => void }) {
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const [name, setName] = useState(environment.name);
  const [photo, setPhoto] = useState(environment.photo ?? "");
  const [color, setColor] = useState(environment.color ?? "#3b82f6");
  const [folderId, setFolderId] = useState<number | null>(environment.folder_id ?? null);
  const tree = useQuery({
    queryKey: environmentKeys.tree(enterprise?.id),
    queryFn: () => folderService.tree(enterprise!.id, user!.id),
    enabled: !!enterprise && !!user,
  });
  const folders = useMemo(() => folderOptions(tree.data), [tree.data]);
  useEffect(() => setName(environment.name), [environment.name]);
  const trimmed = name.trim();
  return (
    <FormDialog open onOpenChange={(open) => !open && onClose()} title="Editar ambiente">
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          if (!trimmed) return;
          onSave({ name: trimmed, photo, color, folder_id: folderId });
          onClose();
        }}
      >
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium">Nome</span>
          <input autoFocus value={name} maxLength={255} onChange={(event) => setName(event.target.value)} className="rounded-md border border-zinc-300 px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950" />
        </label>
        <div className="flex flex-wrap gap-1" role="radiogroup" aria-label="Ícone">
          {ENVIRONMENT_ICONS.map((emoji) => (
            <button key={emoji} type="button" role="radio" aria-checked={photo === emoji} aria-label={emoji} onClick={() => setPhoto(photo === emoji ? "" : emoji)} className={`size-8 rounded-md text-lg ${photo === emoji ? "bg-violet-100 ring-2 ring-brand dark:bg-violet-900" : "hover:bg-zinc-100 dark:hover:bg-zinc-800"}`}>
              {emoji}
            </button>
          ))}
        </div>
        <div className="flex flex-wrap gap-1" role="radiogroup" aria-label="Cor">
          {ENVIRONMENT_PALETTE.map((entry) => (
            <button key={entry.hex} type="button" role="radio" aria-checked={!photo && color === entry.hex} aria-label={entry.name} onClick={() => { setColor(entry.hex); setPhoto(""); }} className={`size-6 rounded-full ${!photo && color === entry.hex ? "ring-2 ring-offset-2 ring-brand" : ""}`} style={{ backgroundColor: entry.hex }} />
          ))}
        </div>
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium">Pasta</span>
          <select value={folderId ?? ""} onChange={(event) => setFolderId(event.target.value === "" ? null : Number(event.target.value))} className="rounded-md border border-zinc-300 px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950">
            <option value="">Sem pasta</option>
            {folders.map((option) => (
              <option key={option.id} value={option.id}>
                {option.path}
              </option>
            ))}
          </select>
        </label>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={onClose} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
            Cancelar
          </button>
          <button type="submit" disabled={!trimmed} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-50">
            Salvar
          </button>
        </div>
      </form>
    </FormDialog>
  );
}
