import { useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { toast } from "sonner";
import { isServiceError } from "../../core/api/serviceError";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnvironment } from "../../core/holders/EnvironmentProvider";
import { patchEnvironmentInList, patchEnvironmentInTree, relocateEnvironmentInTree, removeEnvironmentFromTree, withFavorite } from "./cacheEdits";
import type { Environment, FolderTree } from "./environmentRecords";
import { environmentKeys, environmentService } from "./environmentService";

export type EnvironmentChanges = Partial<Pick<Environment, "name" | "photo" | "color" | "folder_id">>;

export type DeleteOutcome = "deleted" | "last_environment" | "failed";

/**
 * Changes to one environment, shown at once in the sidebar tree, the environment list and the
 * held record, each snapshotted first and restored exactly when the service refuses.
 */
export function useEnvironmentActions() {
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const { environment: held, setEnvironment } = useEnvironment();
  const enterpriseId = enterprise?.id ?? null;

  const snapshot = useCallback(() => {
    const tree = queryClient.getQueryData<FolderTree>(environmentKeys.tree(enterpriseId));
    const list = queryClient.getQueryData<Environment[]>(environmentKeys.list(enterpriseId));
    return { tree, list, held };
  }, [queryClient, enterpriseId, held]);

  const restore = useCallback(
    (saved: ReturnType<typeof snapshot>) => {
      if (saved.tree) queryClient.setQueryData(environmentKeys.tree(enterpriseId), saved.tree);
      if (saved.list) queryClient.setQueryData(environmentKeys.list(enterpriseId), saved.list);
      if (saved.held) setEnvironment(saved.held);
    },
    [queryClient, enterpriseId, setEnvironment],
  );

  const settle = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: ["folders", enterpriseId] });
    void queryClient.invalidateQueries({ queryKey: ["environments", enterpriseId] });
  }, [queryClient, enterpriseId]);

  /** Name, icon, colour or folder. */
  const update = useCallback(
    async (environment: Environment, changes: EnvironmentChanges): Promise<boolean> => {
      if (enterpriseId === null) return false;
      const saved = snapshot();
      const next = { ...environment, ...changes };
      const folderChanged = changes.folder_id !== undefined && (changes.folder_id ?? null) !== (environment.folder_id ?? null);
      queryClient.setQueryData<FolderTree>(environmentKeys.tree(enterpriseId), (tree) =>
        tree ? (folderChanged ? relocateEnvironmentInTree(tree, next, changes.folder_id ?? null) : patchEnvironmentInTree(tree, environment.id, changes)) : tree,
      );
      queryClient.setQueryData<Environment[]>(environmentKeys.list(enterpriseId), (list) => (list ? patchEnvironmentInList(list, environment.id, changes) : list));
      if (held?.id === environment.id) setEnvironment({ ...held, ...changes });
      try {
        await environmentService.update(environment.id, {
          enterprise_id: enterpriseId,
          name: next.name,
          photo: next.photo ?? "",
          color: next.color ?? "",
          folder_id: next.folder_id ?? null,
        });
        return true;
      } catch {
        restore(saved);
        toast.error("Failed to update environment");
        return false;
      } finally {
        settle();
      }
    },
    [enterpriseId, snapshot, queryClient, held, setEnvironment, restore, settle],
  );

  /** The star: a state sent as it is now shown, so a retry never flips it back. */
  const setFavorite = useCallback(
    async (environment: Environment, isFavorite: boolean) => {
      if (enterpriseId === null) return;
      const saved = snapshot();
      queryClient.setQueryData<FolderTree>(environmentKeys.tree(enterpriseId), (tree) => (tree ? withFavorite(tree, environment, isFavorite) : tree));
      if (held?.id === environment.id) setEnvironment({ ...held, is_favorite: isFavorite });
      try {
        const confirmed = await environmentService.setFavorite(environment.id, isFavorite);
        if (confirmed !== isFavorite) throw new Error("the service kept the other state");
      } catch {
        restore(saved);
        toast.error("Erro ao atualizar favorito");
      } finally {
        void queryClient.invalidateQueries({ queryKey: ["folders", enterpriseId] });
      }
    },
    [enterpriseId, snapshot, queryClient, held, setEnvironment, restore],
  );

  /** Deleting; the enterprise's last environment is refused with its own reason (replace it first). */
  const remove = useCallback(
    async (environment: Environment): Promise<DeleteOutcome> => {
      if (enterpriseId === null) return "failed";
      try {
        await environmentService.remove(environment.id);
      } catch (failure) {
        if (isServiceError(failure) && failure.status === 403 && failure.reason === "last_environment") return "last_environment";
        toast.error(isServiceError(failure) && failure.status !== 500 ? failure.message : "Erro ao excluir ambiente");
        return "failed";
      }
      queryClient.setQueryData<FolderTree>(environmentKeys.tree(enterpriseId), (tree) => (tree ? removeEnvironmentFromTree(tree, environment.id) : tree));
      queryClient.setQueryData<Environment[]>(environmentKeys.list(enterpriseId), (list) => list?.filter((entry) => entry.id !== environment.id));
      if (held?.id === environment.id) setEnvironment(null);
      settle();
      return "deleted";
    },
    [enterpriseId, queryClient, held, setEnvironment, settle],
  );

  return { update, setFavorite, remove };
}
