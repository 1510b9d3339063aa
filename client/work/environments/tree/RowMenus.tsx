import { DropdownMenu } from "radix-ui";
import { ExternalLink, FolderInput, FolderPlus, MoreHorizontal, Pencil, Plus, Smile, Star, Trash2, type LucideIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { Environment, FolderNode } from "../environmentRecords";

export type FolderAction = "new-environment" | "new-subfolder" | "rename" | "emoji" | "move" | "open" | "delete";
export type EnvironmentAction = "favorite" | "move" | "delete";

const itemClass = "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm outline-none data-[highlighted]:bg-zinc-100 dark:data-[highlighted]:bg-zinc-800";

interface Entry<A extends string> {
  action: A;
  label: string;
  icon: LucideIcon;
  danger?: boolean;
}

function RowMenu<A extends string>({ label, entries, onChoose }: { label: string; entries: Entry<A>[]; onChoose: (action: A) => void }) {
  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger aria-label={label} title={label} data-testid="tree-row-menu" className="rounded p-0.5 text-zinc-500 hover:bg-zinc-200 dark:hover:bg-zinc-700">
        <MoreHorizontal className="size-3.5" aria-hidden />
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="start" sideOffset={4} className="z-50 min-w-48 rounded-md border border-zinc-200 bg-white p-1 shadow-md dark:border-zinc-800 dark:bg-zinc-900">
          {entries.map(({ action, label: text, icon: Icon, danger }) => (
            <DropdownMenu.Item key={action} className={`${itemClass} ${danger ? "text-red-600" : ""}`} onSelect={() => onChoose(action)}>
              <Icon className="size-4" aria-hidden /> {text}
            </DropdownMenu.Item>
          ))}
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}

export function FolderMenu({ folder, onChoose }: { folder: FolderNode; onChoose: (action: FolderAction, folder: FolderNode) => void }) {
  const { t } = useTranslation();
  const entries: Entry<FolderAction>[] = [
    { action: "new-environment", label: t("environment_tree.new_environment_here"), icon: Plus },
    { action: "new-subfolder", label: t("environment_tree.new_subfolder"), icon: FolderPlus },
    { action: "rename", label: t("environment_tree.rename"), icon: Pencil },
    { action: "emoji", label: t("environment_tree.change_emoji"), icon: Smile },
    { action: "move", label: t("environment_tree.move_to_folder"), icon: FolderInput },
    { action: "open", label: t("environment_tree.open_folder"), icon: ExternalLink },
    { action: "delete", label: t("environment_tree.delete"), icon: Trash2, danger: true },
  ];
  return <RowMenu label={t("environment_tree.folder_menu", { name: folder.name })} entries={entries} onChoose={(action) => onChoose(action, folder)} />;
}

interface EnvironmentMenuProps {
  environment: Environment;
  isFavorite: boolean;
  onChoose: (action: EnvironmentAction, environment: Environment) => void;
}

export function EnvironmentMenu({ environment, isFavorite, onChoose }: EnvironmentMenuProps) {
  const { t } = useTranslation();
  const entries: Entry<EnvironmentAction>[] = [
    { action: "favorite", label: t(isFavorite ? "environment_tree.unfavorite" : "environment_tree.favorite"), icon: Star },
    { action: "move", label: t("environment_tree.move_to_folder"), icon: FolderInput },
    { action: "delete", label: t("environment_tree.delete"), icon: Trash2, danger: true },
  ];
  return <RowMenu label={t("environment_tree.environment_menu", { name: environment.name })} entries={entries} onChoose={(action) => onChoose(action, environment)} />;
}
