import { useQueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { isServiceError } from "../../../core/api/serviceError";
import { navigationMemoryKey, readNavigationMemory, withFolderRemembered } from "../../../core/frame/navigationMemory";
import { useAuth } from "../../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { useEnvironment } from "../../../core/holders/EnvironmentProvider";
import { useFolder } from "../../../core/holders/FolderProvider";
import { readJson, writeJson } from "../../../core/storage";
import type { FolderNode, FolderTree } from "../environmentRecords";
import { environmentKeys, folderService } from "../environmentService";
import type { Placement } from "./dropPlacement";
import { folderIdsIn, type TreeIndex } from "./treeIndex";
import { withFolderChanges, withFolderOpenState, withPlacement } from "./treeEdits";

/**
 * The tree's changes: each one shown in the cached tree at once, from a snapshot that is put back
 * exactly when the service refuses (and the tree read again, as a colleague may have moved things).
 */
export function useTreeActions() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { folder: heldFolder, updateFolderData } = useFolder();
  const { environment: heldEnvironment, refreshEnvironment } = useEnvironment();
  const heldEnvironmentId = heldEnvironment?.id ?? null;
  const enterpriseId = enterprise?.id ?? null;
  const userId = user?.id ?? null;

  return useMemo(() => {
    const key = environmentKeys.tree(enterpriseId);
    const refetch = () => void queryClient.invalidateQueries({ queryKey: ["folders", enterpriseId] });

    /** Applies `edit` to the cached tree; hands back the tree as it was, or null when none is cached. */
    const showAtOnce = async (edit: (tree: FolderTree) => FolderTree): Promise<{ before: FolderTree; after: FolderTree } | null> => {
      // A read on its way would otherwise land over the change.
      await queryClient.cancelQueries({ queryKey: key, exact: true });
      const before = queryClient.getQueryData<FolderTree>(key);
      if (!before) return null;
      const after = edit(before);
      queryClient.setQueryData(key, after);
      return { before, after };
    };
    const putBack = (before: FolderTree) => {
      queryClient.setQueryData(key, before);
      refetch();
    };

    const placementFailure = (placement: Placement) => (placement.kind === "folder" && placement.parentChanged ? "Erro ao mover pasta" : "Erro ao mover item");

    /** A dropped (or menu-moved) folder or environment: its new parent and its list's order. */
    const place = async (placement: Placement, messages: { failure: string; success?: string } = { failure: placementFailure(placement) }) => {
      const change = await showAtOnce((tree) => withPlacement(tree, placement));
      if (!change) return;
      try {
        if (placement.kind === "environment" && placement.folderChanged) {
          await folderService.moveEnvironment(placement.environmentId, placement.folderId, placement.index);
        } else {
          // Nesting is saved as the folder's parent: the style alone has no parent, a reload would undo it.
          if (placement.kind === "folder" && placement.parentChanged) await folderService.moveToFolder(placement.folderId, placement.parentId);
          await folderService.saveSidebarStyle(change.after.sidebar_style);
        }
        if (messages.success) toast.success(messages.success);
        if (placement.kind === "folder" ? placement.parentChanged : placement.folderChanged) refetch();
        if (placement.kind === "environment" && placement.folderChanged) {
          // The environment's records name their folder (and the held one its breadcrumb).
          void queryClient.invalidateQueries({ queryKey: ["environments", enterpriseId] });
          if (placement.environmentId === heldEnvironmentId) void refreshEnvironment();
        }
      } catch {
        putBack(change.before);
        toast.error(messages.failure);
      }
    };

    /** The folder menu's move: to the end of another folder, or of the root. */
    const moveFolderTo = (index: TreeIndex, folderId: number, parentId: number | null) =>
      place(
        { kind: "folder", folderId, parentId, order: [...folderIdsIn(index, parentId).filter((id) => id !== folderId), folderId], parentChanged: (index.parentOf.get(folderId) ?? null) !== parentId },
        { failure: "Erro ao mover pasta", success: "Pasta movida" },
      );

    const setFolderOpen = async (folderId: number, open: boolean) => {
      if (userId !== null && enterpriseId !== null) {
        const memoryKey = navigationMemoryKey(userId, enterpriseId);
        writeJson("local", memoryKey, withFolderRemembered(readNavigationMemory(readJson<unknown>("local", memoryKey)), folderId, open, new Date()));
      }
      const change = await showAtOnce((tree) => withFolderOpenState(tree, folderId, open));
      if (!change) return;
      try {
        await folderService.saveSidebarStyle(change.after.sidebar_style);
      } catch {
        putBack(change.before);
        toast.error(t("environment_tree.open_state_failed"));
      }
    };

    const updateFolder = async (folder: FolderNode, changes: { name?: string; emoji?: string | null }) => {
      const change = await showAtOnce((tree) => withFolderChanges(tree, folder.id, changes));
      const next = { ...folder, ...changes };
      try {
        await folderService.update(folder.id, { name: next.name, parent_id: folder.parent_id ?? null, emoji: next.emoji ?? null });
        if (heldFolder && Number(heldFolder.id) === folder.id) updateFolderData(changes);
        return true;
      } catch (failure) {
        if (change) putBack(change.before);
        toast.error(refusalMessage(failure) ?? t("environment_tree.folder_update_failed"));
        return false;
      }
    };

    const removeFolder = async (folder: FolderNode) => {
      try {
        await folderService.remove(folder.id);
        toast.success(t("environment_tree.folder_deleted"));
        return true;
      } catch (failure) {
        toast.error(refusalMessage(failure) ?? t("environment_tree.folder_delete_failed"));
        return false;
      } finally {
        refetch();
        void queryClient.invalidateQueries({ queryKey: ["environments", enterpriseId] });
      }
    };

    return { place, moveFolderTo, setFolderOpen, updateFolder, removeFolder };
  }, [enterpriseId, userId, queryClient, t, heldFolder, updateFolderData, heldEnvironmentId, refreshEnvironment]);
}

/** The service's own words for a refusal (no right, bad input); other failures get ours. */
function refusalMessage(failure: unknown): string | null {
  return isServiceError(failure) && (failure.status === 403 || failure.status === 422) && failure.message ? failure.message : null;
}
