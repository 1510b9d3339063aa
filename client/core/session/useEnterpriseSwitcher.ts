import { useQuery } from "@tanstack/react-query";
import { useCallback, useRef } from "react";
import { useNavigate } from "react-router";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../records";
import { sessionService } from "./sessionService";
import { clearEnvironment } from "./tenantEvents";

/** The user's enterprises for the account menu, and the switch to one of them. */
export function useEnterpriseSwitcher() {
  const navigate = useNavigate();
  const { user } = useAuth();
  const { beginManualEnterpriseSwitch, handleEnterpriseChange } = useEnterpriseContext();
  const switching = useRef(false);

  const enterprises = useQuery({
    queryKey: ["enterprises", user?.id],
    queryFn: async () => (await sessionService.accessEnterprises(user!.id)).enterprise_pivot ?? [],
    enabled: user !== null,
    staleTime: 5 * 60 * 1000,
    gcTime: 10 * 60 * 1000,
  });
  const list: EnterpriseRecord[] = (enterprises.data ?? []).flatMap((entry) => (entry.enterprise ? [entry.enterprise] : []));

  const switchTo = useCallback(
    async (target: EnterpriseRecord) => {
      if (switching.current) return;
      switching.current = true;
      try {
        beginManualEnterpriseSwitch();
        await sessionService.switchEnterprise(target.id);
        clearEnvironment();
        void handleEnterpriseChange(target);
        navigate(`/c/${encodeURIComponent(target.uuid)}`);
      } catch {
        // A refused switch leaves the window where it was.
      } finally {
        switching.current = false;
      }
    },
    [beginManualEnterpriseSwitch, handleEnterpriseChange, navigate],
  );

  return { enterprises: list, switchTo };
}
