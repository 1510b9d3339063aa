import { keepPreviousData, useQuery } from "@tanstack/react-query";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import { onboardingService } from "./onboardingService";

export const onboardingStatusKey = (enterpriseId: number | null | undefined) => ["onboarding-status", enterpriseId ?? null] as const;

/**
 * The service's onboarding status for the active enterprise. Moving to another enterprise keeps
 * the previous answer on screen while the new one loads, so nothing flashes back to a spinner.
 */
export function useOnboardingStatus() {
  const { enterprise } = useEnterpriseContext();
  return useQuery({
    queryKey: onboardingStatusKey(enterprise?.id),
    queryFn: onboardingService.status,
    staleTime: 5 * 60 * 1000,
    placeholderData: keepPreviousData,
  });
}
