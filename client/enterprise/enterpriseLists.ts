import type { QueryClient } from "@tanstack/react-query";

/** After an enterprise is created, deleted, restored or joined: every list of enterprises reloads. */
export function invalidateEnterpriseLists(queryClient: QueryClient): void {
  for (const key of ["enterprises", "all-enterprises", "all-enterprises-infinite"])
    void queryClient.invalidateQueries({ queryKey: [key] });
}
