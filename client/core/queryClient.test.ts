import { describe, expect, it, vi } from "vitest";
import { markReported } from "./errorReporter";
import { AxiosError, type AxiosResponse } from "axios";
import { createQueryClient, shouldReportCacheFailure, shouldRetryQuery } from "./queryClient";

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

  it("does not refetch on focus", () => {
    const options = createQueryClient(vi.fn()).getDefaultOptions().queries;
    expect(options).toMatchObject({ refetchOnWindowFocus: false, retry: shouldRetryQuery });
  });
});

describe("retrying a failed query", () => {
  const answered = (status: number) => new AxiosError("x", "ERR_BAD_RESPONSE", undefined, undefined, { status } as AxiosResponse);
  it.each([
    ["a network failure", new AxiosError("Network Error", "ERR_NETWORK"), true],
    ["a 503 answer", answered(503), true],
    ["the error value of a 500", { status: 500, message: "Network Error" }, true],
    ["a 404 answer", answered(404), false],
    ["the error value of a 403", { status: 403, message: "x" }, false],
    ["a 422 answer", answered(422), false],
    ["an error of the page's own code", new Error("bug"), true],
  ])("%s → %s on the first failure", (_label, error, expected) => expect(shouldRetryQuery(0, error)).toBe(expected));

  it("never retries twice", () => expect(shouldRetryQuery(1, new AxiosError("Network Error", "ERR_NETWORK"))).toBe(false));

  it.each([
    [404, 1],
    [503, 2],
  ])("a query answered %i is asked %i time(s)", async (status, calls) => {
    const client = createQueryClient(vi.fn());
    const queryFn = vi.fn(() => Promise.reject({ status, message: "x" }));
    await client.fetchQuery({ queryKey: ["onboarding-status", status], queryFn, retryDelay: 0 }).catch(() => {});
    expect(queryFn).toHaveBeenCalledTimes(calls);
  });
});
