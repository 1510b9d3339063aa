import { useQuery } from "@tanstack/react-query";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import type { EnterpriseRole } from "../records";
import { isEnterpriseOwner, roleFlags } from "./roles";
import { sessionService } from "./sessionService";

/** The user's role in the active enterprise, checked with the service once per enterprise. */
export function useRole() {
  const { user, storeRole } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const id = enterprise?.id;
  const query = useQuery({
    queryKey: ["role", id],
    queryFn: async () => {
      const answer = await sessionService.role(String(id));
      const role: EnterpriseRole | null = answer.role ?? null;
      storeRole(role);
      return { role };
    },
    enabled: id !== undefined && /^\d+$/.test(String(id)),
    staleTime: Infinity,
    refetchOnMount: false,
    refetchOnReconnect: false,
    refetchOnWindowFocus: false,
  });
  const role = query.data?.role ?? null;
  return { ...query, role, ...roleFlags(role), isOwner: isEnterpriseOwner(role, enterprise, user) };
}
