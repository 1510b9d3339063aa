import { describe, expect, it, vi } from "vitest";
import { markReported } from "./errorReporter";
import { createQueryClient, shouldReportCacheFailure } from "./queryClient";

describe("query cache error reporting", () => {
  const reported = new Error("already reported by the API client");
  markReported(reported);

  it.each([
    ["a fresh error", new Error("x"), true],
    ["a request failure the API client reported", reported, false],
    ["a plain error value", { status: 404, message: "x" }, false],
    ["a plain value with only `error`", { error: "x" }, false],
  ])("%s → %s", (_label, error, expected) => expect(shouldReportCacheFailure(error)).toBe(expected));

  it("tags query failures with the cache and the key", async () => {
    const report = vi.fn();
    const client = createQueryClient(report);
    const failure = new Error("boom");
    await client.fetchQuery({ queryKey: ["folders", 3], queryFn: () => Promise.reject(failure), retry: false }).catch(() => {});
    expect(report).toHaveBeenCalledWith(failure, { tags: { source: "react-query:query", queryKey: '["folders",3]' } });
  });

  it("does not refetch on focus and retries once", () => {
    const options = createQueryClient(vi.fn()).getDefaultOptions().queries;
    expect(options).toMatchObject({ refetchOnWindowFocus: false, retry: 1 });
  });
});
