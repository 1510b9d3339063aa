import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Plus, Trash2 } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { isServiceError } from "../../../core/api/serviceError";
import { useAuth } from "../../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { FormDialog } from "../../../enterprise/components/Dialogs";
import type { Environment, FolderTree } from "../environmentRecords";
import { environmentKeys, environmentService, folderService } from "../environmentService";
import { ENVIRONMENT_ICONS, ENVIRONMENT_PALETTE } from "../palette";
import { folderOptions, matchingFolders } from "./folderOptions";

export interface CreateEnvironmentDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The folder the new environment (or folder) goes into; null for the root. */
  initialFolderId?: number | null;
  initialMode?: "environment" | "folder";
  /** Creating the replacement of the enterprise's last environment, which is deleted with it. */
  replacing?: { environmentId: number } | null;
}

interface Column {
  key: number;
  name: string;
  color: string;
}

const DEFAULT_COLUMNS = (): Column[] => [
  { key: 1, name: "Pending", color: "#3b82f6" },
  { key: 2, name: "In progress", color: "#22c55e" },
  { key: 3, name: "Completed", color: "#ef4444" },
];

const field = "w-full rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950";

/** "Register environments or folders": a new environment with its columns, or an empty folder. */
export function CreateEnvironmentDialog({ open, onOpenChange, initialFolderId = null, initialMode = "environment", replacing = null }: CreateEnvironmentDialogProps) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const [mode, setMode] = useState<"environment" | "folder">(initialMode);
  const [name, setName] = useState("");
  const [color, setColor] = useState("#3b82f6");
  const [icon, setIcon] = useState<string | null>(null);
  const [folderId, setFolderId] = useState<number | null>(initialFolderId);
  const [folderSearch, setFolderSearch] = useState("");
  const [columns, setColumns] = useState<Column[]>(DEFAULT_COLUMNS);
  const [busy, setBusy] = useState(false);

  // Each opening starts afresh, in the mode and folder it was opened for.
  useEffect(() => {
    if (!open) return;
    setMode(replacing ? "environment" : initialMode);
    setName("");
    setColor("#3b82f6");
    setIcon(null);
    setFolderId(replacing ? null : initialFolderId);
    setFolderSearch("");
    setColumns(DEFAULT_COLUMNS());
  }, [open]);

  const enterpriseId = enterprise?.id ?? null;
  const tree = useQuery({
    queryKey: environmentKeys.tree(enterpriseId),
    queryFn: () => folderService.tree(enterpriseId!, user!.id),
    enabled: open && enterpriseId !== null && user !== null,
  });
  const folders = useMemo(() => folderOptions(tree.data), [tree.data]);
  const shownFolders = matchingFolders(folders, folderSearch);
  const trimmed = name.trim();

  const createFolder = async () => {
    if (!enterpriseId) return;
    setBusy(true);
    try {
      await folderService.create({ name: trimmed, parent_id: folderId, enterprise_id: enterpriseId, emoji: icon });
      toast.success(folderId === null ? "Pasta criada" : "Subpasta criada");
      onOpenChange(false);
    } catch {
      toast.error(folderId === null ? "Erro ao criar pasta" : "Erro ao criar subpasta");
    } finally {
      setBusy(false);
      void queryClient.invalidateQueries({ queryKey: ["folders", enterpriseId] });
    }
  };

  const createEnvironment = async () => {
    if (!enterpriseId || !user) return;
    setBusy(true);
    const key = environmentKeys.tree(enterpriseId);
    const snapshot = queryClient.getQueryData<FolderTree>(key);
    // The new environment shows in the sidebar at once, replaced by the service's on refetch.
    const temporary: Environment = { id: -Date.now(), uuid: "temp-uuid", name: trimmed, photo: icon ?? "", color, folder_id: folderId };
    if (snapshot) queryClient.setQueryData<FolderTree>(key, withTemporary(snapshot, temporary, folderId));
    try {
      const answer = await environmentService.create({
        name: trimmed,
        user_id: user.id,
        enterprise_id: enterpriseId,
        photo: icon ?? "",
        color,
        folder_id: replacing ? null : folderId,
        ...(replacing ? { old_environment_id: replacing.environmentId } : {}),
        pipelines: columns.map((column, sort) => ({ name: column.name.trim(), color: column.color, sort })),
      });
      toast.success("New database created successfully!");
      onOpenChange(false);
      const created = answer.environment;
      if (created?.uuid && enterprise) navigate(`/c/${encodeURIComponent(enterprise.uuid)}/e/${encodeURIComponent(created.uuid)}/k`);
    } catch (failure) {
      if (snapshot) queryClient.setQueryData(key, snapshot);
      toast.error(isServiceError(failure) && failure.status !== 500 ? failure.message : "Não foi possível criar o ambiente.");
    } finally {
      setBusy(false);
      void queryClient.invalidateQueries({ queryKey: ["folders", enterpriseId] });
      void queryClient.invalidateQueries({ queryKey: ["environments", enterpriseId] });
    }
  };

  const columnsValid = columns.length > 0 && columns.every((column) => column.name.trim() !== "");
  const canSave = trimmed !== "" && !busy && (mode === "folder" || columnsValid);

  return (
    <FormDialog open={open} onOpenChange={(next) => !busy && onOpenChange(next)} title="Register environments or folders">
      <form
        className="flex flex-col gap-4"
        data-testid="create-environment"
        onSubmit={(event) => {
          event.preventDefault();
          if (!canSave) return;
          void (mode === "folder" ? createFolder() : createEnvironment());
        }}
      >
        {replacing ? (
          <p role="alert" className="rounded-md bg-amber-50 px-3 py-2 text-sm text-amber-800">
            Create a new environment to replace the current one, as it cannot be deleted without at least one active environment.
          </p>
        ) : (
          <div role="radiogroup" aria-label="Tipo" className="grid grid-cols-2 gap-2">
            {(["folder", "environment"] as const).map((choice) => (
              <button
                key={choice}
                type="button"
                role="radio"
                aria-checked={mode === choice}
                onClick={() => setMode(choice)}
                className={`rounded-md border px-3 py-2 text-sm ${mode === choice ? "border-brand bg-violet-50 text-brand dark:bg-violet-950 dark:text-violet-200" : "border-zinc-300 dark:border-zinc-700"}`}
              >
                {choice === "folder" ? "Create empty folder" : "New data base"}
              </button>
            ))}
          </div>
        )}

        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium">Nome</span>
          <input autoFocus value={name} maxLength={255} onChange={(event) => setName(event.target.value)} className={field} />
        </label>

        <fieldset className="flex flex-col gap-2">
          <legend className="mb-1 text-sm font-medium">Ícone</legend>
          <div className="flex flex-wrap gap-1" role="radiogroup" aria-label="Ícone">
            {ENVIRONMENT_ICONS.map((emoji) => (
              <button key={emoji} type="button" role="radio" aria-checked={icon === emoji} aria-label={emoji} onClick={() => setIcon(icon === emoji ? null : emoji)} className={`size-8 rounded-md text-lg ${icon === emoji ? "bg-violet-100 ring-2 ring-brand dark:bg-violet-900" : "hover:bg-zinc-100 dark:hover:bg-zinc-800"}`}>
                {emoji}
              </button>
            ))}
          </div>
          {mode === "environment" && (
            <div className="flex flex-wrap gap-1" role="radiogroup" aria-label="Cor">
              {ENVIRONMENT_PALETTE.map((entry) => (
                <button
                  key={entry.hex}
                  type="button"
                  role="radio"
                  aria-checked={icon === null && color === entry.hex}
                  aria-label={entry.name}
                  title={entry.name}
                  onClick={() => {
                    setColor(entry.hex);
                    setIcon(null);
                  }}
                  className={`size-6 rounded-full ${icon === null && color === entry.hex ? "ring-2 ring-offset-2 ring-brand" : ""}`}
                  style={{ backgroundColor: entry.hex }}
                />
              ))}
            </div>
          )}
        </fieldset>

        {!replacing && (
          <div className="flex flex-col gap-1 text-sm">
            <label className="font-medium" htmlFor="create-environment-folder-search">
              Pasta
            </label>
            <input id="create-environment-folder-search" placeholder="Buscar pasta" value={folderSearch} onChange={(event) => setFolderSearch(event.target.value)} className={field} />
            <select aria-label="Pasta" value={folderId ?? ""} onChange={(event) => setFolderId(event.target.value === "" ? null : Number(event.target.value))} className={field}>
              <option value="">Sem pasta</option>
              {shownFolders.map((option) => (
                <option key={option.id} value={option.id}>
                  {" ".repeat(option.depth * 2)}
                  {option.path}
                </option>
              ))}
            </select>
          </div>
        )}

        {mode === "environment" && (
          <fieldset className="flex flex-col gap-2">
            <legend className="mb-1 text-sm font-medium">Colunas</legend>
            <ol className="flex flex-col gap-2">
              {columns.map((column, index) => (
                <li key={column.key} className="flex items-center gap-2">
                  <input type="color" aria-label={`Cor da coluna ${index + 1}`} value={column.color.length === 4 ? expandHex(column.color) : column.color} onChange={(event) => setColumns((list) => list.map((c) => (c.key === column.key ? { ...c, color: event.target.value } : c)))} className="size-8 shrink-0 cursor-pointer rounded border-0 bg-transparent" />
                  <input aria-label={`Coluna ${index + 1}`} value={column.name} maxLength={255} onChange={(event) => setColumns((list) => list.map((c) => (c.key === column.key ? { ...c, name: event.target.value } : c)))} className={field} />
                  <button type="button" aria-label={`Remover coluna ${index + 1}`} disabled={columns.length === 1} onClick={() => setColumns((list) => list.filter((c) => c.key !== column.key))} className="rounded p-1 text-zinc-500 hover:bg-zinc-100 disabled:opacity-40 dark:hover:bg-zinc-800">
                    <Trash2 className="size-4" aria-hidden />
                  </button>
                </li>
              ))}
            </ol>
            <button type="button" onClick={() => setColumns((list) => [...list, { key: Date.now(), name: "", color: "#000" }])} className="flex w-fit items-center gap-1 rounded-md px-2 py-1 text-sm text-brand hover:bg-violet-50 dark:text-violet-300 dark:hover:bg-zinc-800">
              <Plus className="size-4" aria-hidden /> Adicionar coluna
            </button>
          </fieldset>
        )}

        <div className="flex justify-end gap-2">
          <button type="button" onClick={() => onOpenChange(false)} disabled={busy} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
            Cancelar
          </button>
          <button type="submit" disabled={!canSave} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:cursor-not-allowed disabled:opacity-50">
            {busy ? "Aguarde..." : "Salvar"}
          </button>
        </div>
      </form>
    </FormDialog>
  );
}

function expandHex(short: string): string {
  return `#${short
    .slice(1)
    .split("")
    .map((digit) => digit + digit)
    .join("")}`;
}

/** The tree with a temporary entry for an environment on its way, in its folder or at the root. */
function withTemporary(tree: FolderTree, environment: Environment, folderId: number | null): FolderTree {
  if (folderId === null) return { ...tree, environments: [...tree.environments, environment] };
  const add = (entry: { folder: FolderTree["folders"][number]["folder"] }): { folder: FolderTree["folders"][number]["folder"] } => {
    const folder = entry.folder;
    if (folder.id === folderId) return { folder: { ...folder, environments: [...(folder.environments ?? []), environment] } };
    const children = (folder.children ?? []).map((child) => ("folder" in child ? add(child) : add({ folder: child })));
    return { folder: { ...folder, children } };
  };
  return { ...tree, folders: tree.folders.map(add) };
}
