import { MutationCache, QueryCache, QueryClient } from "@tanstack/react-query";
import axios from "axios";
import { isServiceError } from "./api/serviceError";
import { reportError, wasReported, type ReportError } from "./errorReporter";

/**
 * Query cache failures go to the error reporter unless the API client has already reported the
 * request, or the failure is a plain error value built from such a request.
 */
export function shouldReportCacheFailure(error: unknown): boolean {
  return !wasReported(error) && !isServiceError(error);
}

/** The status a failure answered with; none when the service could not be reached. */
function failureStatus(error: unknown): number | null {
  if (axios.isAxiosError(error)) return error.response?.status ?? null;
  if (isServiceError(error) && typeof error.status === "number") return error.status;
  return null;
}

/**
 * A failed query is tried once more only when asking again may help: the service could not be
 * reached or failed itself (5xx). A 4xx answer will not change, so it is not asked twice.
 */
export function shouldRetryQuery(failureCount: number, error: unknown): boolean {
  if (failureCount >= 1) return false;
  const status = failureStatus(error);
  return status === null || status >= 500;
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
      queries: { refetchOnWindowFocus: false, retry: shouldRetryQuery },
    },
  });
}
