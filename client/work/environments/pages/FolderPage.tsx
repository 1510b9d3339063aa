import { Folder } from "lucide-react";
import { useEffect, useMemo } from "react";
import { useTranslation } from "react-i18next";
import { useParams } from "react-router";
import { usePageTitle } from "../../../core/frame/pageTitle";
import { useFolder } from "../../../core/holders/FolderProvider";
import { EnvironmentTree } from "../tree/EnvironmentTree";
import { indexTree } from "../tree/treeIndex";
import { useFolderTree } from "../tree/useFolderTree";

/** One folder's subfolders and environments (route `f/:folder_id`), from the sidebar's own tree. */
export function FolderPage() {
  const { t } = useTranslation();
  const { folder_id: param } = useParams();
  const folderId = param !== undefined && /^\d+$/.test(param) ? Number(param) : null;
  const tree = useFolderTree();
  const { handleFolderChange } = useFolder();
  const index = useMemo(() => (tree.data ? indexTree(tree.data, tree.data.sidebar_style) : null), [tree.data]);
  const folder = folderId !== null ? index?.folders.get(folderId) : undefined;
  const path = useMemo(() => {
    const names: string[] = [];
    for (let id = folderId; id !== null && index?.folders.has(id) && names.length < 64; id = index.parentOf.get(id) ?? null) names.unshift(index.folders.get(id)!.name);
    return names;
  }, [index, folderId]);
  usePageTitle(folder?.name);

  const heldId = folder?.id;
  const heldName = folder?.name;
  const heldEmoji = folder?.emoji;
  useEffect(() => {
    if (heldId !== undefined) handleFolderChange({ id: heldId, name: heldName, emoji: heldEmoji ?? null });
  }, [heldId, heldName, heldEmoji, handleFolderChange]);

  if (!index) {
    return (
      <p role="status" className="p-6 text-sm text-zinc-500">
        {tree.isError ? t("environment_tree.load_failed") : t("environment_tree.loading")}
      </p>
    );
  }
  if (!folder) {
    return (
      <p role="alert" className="p-6 text-sm text-zinc-500" data-testid="folder-not-found">
        {t("environment_tree.folder_not_found")}
      </p>
    );
  }
  const emoji = typeof folder.emoji === "string" ? folder.emoji.trim() : "";
  return (
    <div className="mx-auto flex h-full w-full max-w-3xl flex-col gap-3 p-6" data-testid="folder-page">
      <header className="flex flex-col gap-1">
        {path.length > 1 && <p className="truncate text-xs text-zinc-500">{path.slice(0, -1).join(" / ")}</p>}
        <h1 className="flex items-center gap-2 text-xl font-semibold">
          {emoji ? <span aria-hidden>{emoji}</span> : <Folder className="size-5 text-zinc-500" aria-hidden />}
          <span className="min-w-0 truncate">{folder.name}</span>
        </h1>
      </header>
      <EnvironmentTree variant="page" folderId={folder.id} />
    </div>
  );
}

export default FolderPage;
