import { useQuery } from "@tanstack/react-query";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { notificationKeys, notificationService, type NotificationStatus } from "../notificationService";
import { newestFirst } from "../notificationText";

/** One list (inbox or archived) of the active enterprise, page 1, newest first. */
export function useNotificationList(status: NotificationStatus, enabled = true) {
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const enterpriseUuid = enterprise?.uuid ?? null;
  const query = useQuery({
    queryKey: notificationKeys.list(enterpriseUuid, status),
    queryFn: () => notificationService.getAll(status, enterpriseUuid),
    enabled: enabled && user !== null && enterpriseUuid !== null,
  });
  return {
    items: newestFirst(query.data?.items ?? []),
    total: query.data?.total ?? 0,
    loading: query.isPending && enabled,
    error: query.isError,
    retry: () => void query.refetch(),
  };
}
