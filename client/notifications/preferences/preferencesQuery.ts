import { queryOptions } from "@tanstack/react-query";
import { notificationKeys, preferencesService } from "../notificationService";

/** One enterprise's preferences record: the form of the profile tab and the account menu's switch both read it. */
export const preferencesQuery = (enterpriseUuid: string | null) =>
  queryOptions({
    queryKey: notificationKeys.preferences(enterpriseUuid ?? ""),
    queryFn: () => preferencesService.read(enterpriseUuid!),
    enabled: enterpriseUuid !== null,
  });
