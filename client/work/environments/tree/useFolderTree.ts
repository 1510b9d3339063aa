import { useQuery } from "@tanstack/react-query";
import { useAuth } from "../../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../../core/holders/EnterpriseProvider";
import { environmentKeys, folderService } from "../environmentService";

/** The sidebar's folder tree of the active enterprise: one cached query every view of it shares. */
export function useFolderTree() {
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id ?? null;
  const userId = user?.id ?? null;
  return useQuery({
    queryKey: environmentKeys.tree(enterpriseId),
    queryFn: () => folderService.tree(enterpriseId!, userId!),
    enabled: enterpriseId !== null && userId !== null,
    // Changes arrive as invalidations of this key (the tenant's realtime handlers, own edits).
    staleTime: 5 * 60_000,
  });
}
