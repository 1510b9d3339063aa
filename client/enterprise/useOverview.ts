import { useInfiniteQuery } from "@tanstack/react-query";
import { useMemo } from "react";
import { enterpriseKeys, enterpriseService } from "./enterpriseService";
import { mergeOverviewPages, nextOverviewPage } from "./manageTabs";
import type { EnterprisesOverview } from "./records";

/** The user's enterprises and invitations, page by page, as one merged view. */
export function useOverview() {
  const query = useInfiniteQuery({
    queryKey: enterpriseKeys.overview,
    queryFn: async ({ pageParam }): Promise<EnterprisesOverview> => (await enterpriseService.overview(pageParam)).data ?? {},
    initialPageParam: 1,
    getNextPageParam: (last) => nextOverviewPage(last),
  });
  const pages = query.data?.pages;
  const merged = useMemo(() => mergeOverviewPages(pages ?? []), [pages]);
  return { ...query, merged, firstPage: pages?.[0] };
}
