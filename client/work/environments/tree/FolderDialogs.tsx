import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { FormDialog } from "../../../enterprise/components/Dialogs";
import { matchingFolders, type FolderOption } from "../create/folderOptions";
import type { FolderNode } from "../environmentRecords";
import { ENVIRONMENT_ICONS } from "../palette";

const field = "w-full rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950";
const primary = "rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:cursor-not-allowed disabled:opacity-50";
const secondary = "rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700";

function Buttons({ onCancel, canSave }: { onCancel: () => void; canSave: boolean }) {
  const { t } = useTranslation();
  return (
    <div className="flex justify-end gap-2">
      <button type="button" onClick={onCancel} className={secondary}>
        {t("cancel")}
      </button>
      <button type="submit" disabled={!canSave} className={primary}>
        {t("environment_tree.save")}
      </button>
    </div>
  );
}

export function RenameFolderDialog({ folder, onClose, onSave }: { folder: FolderNode; onClose: () => void; onSave: (name: string) => void }) {
  const { t } = useTranslation();
  const [name, setName] = useState(folder.name);
  const trimmed = name.trim();
  return (
    <FormDialog open onOpenChange={(open) => !open && onClose()} title={t("environment_tree.rename")}>
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          if (!trimmed) return;
          onSave(trimmed);
          onClose();
        }}
      >
        <label className="flex flex-col gap-1 text-sm">
          <span className="font-medium">{t("environment_tree.name")}</span>
          <input autoFocus value={name} maxLength={255} onChange={(event) => setName(event.target.value)} className={field} />
        </label>
        <Buttons onCancel={onClose} canSave={trimmed !== "" && trimmed !== folder.name} />
      </form>
    </FormDialog>
  );
}

export function FolderEmojiDialog({ folder, onClose, onSave }: { folder: FolderNode; onClose: () => void; onSave: (emoji: string | null) => void }) {
  const { t } = useTranslation();
  const choose = (emoji: string | null) => {
    onSave(emoji);
    onClose();
  };
  return (
    <FormDialog open onOpenChange={(open) => !open && onClose()} title={t("environment_tree.change_emoji")}>
      <div className="flex flex-col gap-4">
        <div className="flex flex-wrap gap-1" role="radiogroup" aria-label={t("environment_tree.change_emoji")}>
          {ENVIRONMENT_ICONS.map((emoji) => (
            <button key={emoji} type="button" role="radio" aria-checked={folder.emoji === emoji} aria-label={emoji} onClick={() => choose(emoji)} className={`size-8 rounded-md text-lg ${folder.emoji === emoji ? "bg-violet-100 ring-2 ring-brand dark:bg-violet-900" : "hover:bg-zinc-100 dark:hover:bg-zinc-800"}`}>
              {emoji}
            </button>
          ))}
        </div>
        <div className="flex justify-end gap-2">
          <button type="button" onClick={() => choose(null)} disabled={!folder.emoji} className={secondary}>
            {t("environment_tree.no_emoji")}
          </button>
        </div>
      </div>
    </FormDialog>
  );
}

interface MoveDialogProps {
  title: string;
  /** The folders it may go into. */
  options: readonly FolderOption[];
  currentFolderId: number | null;
  onClose: () => void;
  onMove: (folderId: number | null) => void;
}

/** A folder to move into (or the top level), searchable by its path. */
export function MoveToFolderDialog({ title, options, currentFolderId, onClose, onMove }: MoveDialogProps) {
  const { t } = useTranslation();
  const [search, setSearch] = useState("");
  const [target, setTarget] = useState<number | null>(currentFolderId);
  const shown = useMemo(() => matchingFolders(options, search), [options, search]);
  return (
    <FormDialog open onOpenChange={(open) => !open && onClose()} title={title}>
      <form
        className="flex flex-col gap-4"
        onSubmit={(event) => {
          event.preventDefault();
          if (target === currentFolderId) return;
          onMove(target);
          onClose();
        }}
      >
        <input aria-label={t("environment_tree.search_folder")} placeholder={t("environment_tree.search_folder")} value={search} onChange={(event) => setSearch(event.target.value)} className={field} />
        <select aria-label={t("environment_tree.target_folder")} size={8} value={target ?? ""} onChange={(event) => setTarget(event.target.value === "" ? null : Number(event.target.value))} className={field}>
          <option value="">{t("environment_tree.top_level")}</option>
          {shown.map((option) => (
            <option key={option.id} value={option.id}>
              {"\u00a0".repeat(option.depth * 2)}
              {option.path}
            </option>
          ))}
        </select>
        <Buttons onCancel={onClose} canSave={target !== currentFolderId} />
      </form>
    </FormDialog>
  );
}
