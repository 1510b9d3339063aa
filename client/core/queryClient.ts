import { MutationCache, QueryCache, QueryClient } from "@tanstack/react-query";
import { isServiceError } from "./api/serviceError";
import { reportError, wasReported, type ReportError } from "./errorReporter";

/**
 * Query cache failures go to the error reporter unless the API client has already reported the
 * request, or the failure is a plain error value built from such a request.
 */
export function shouldReportCacheFailure(error: unknown): boolean {
  return !wasReported(error) && !isServiceError(error);
}

export function createQueryClient(report: ReportError = reportError): QueryClient {
  return new QueryClient({
    queryCache: new QueryCache({
      onError: (error, query) => {
        if (shouldReportCacheFailure(error)) {
          report(error, { tags: { source: "react-query:query", queryKey: JSON.stringify(query.queryKey) } });
        }
      },
    }),
    mutationCache: new MutationCache({
      onError: (error, _variables, _context, mutation) => {
        if (shouldReportCacheFailure(error)) {
          report(error, { tags: { source: "react-query:mutation", mutationKey: JSON.stringify(mutation.options.mutationKey ?? null) } });
        }
      },
    }),
    defaultOptions: {
      queries: { refetchOnWindowFocus: false, retry: 1 },
    },
  });
}
