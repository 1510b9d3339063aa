import { describe, expect, it, vi } from "vitest";
import { fetchIsCritical } from "./criticality";

const answer = (status: number, body: unknown) => vi.fn(async () => new Response(JSON.stringify(body), { status }));

describe("fetchIsCritical", () => {
  it.each([
    [200, { is_critical: true }, true],
    [200, { is_critical: 1 }, true],
    [200, { is_critical: false }, false],
    [200, { is_critical: null }, false],
    [200, { is_critical: 0 }, false],
    [200, { is_critical: "" }, false],
    [200, {}, false],
    [200, null, false],
    [500, { is_critical: true }, false],
  ])("status %i with %j is %s", async (status, body, expected) => {
    expect(await fetchIsCritical("http://svc/api", answer(status, body))).toBe(expected);
  });

  it("asks /releases/latest without credentials, and a failure is not critical", async () => {
    const fetchImpl = answer(200, { is_critical: true });
    await fetchIsCritical("http://svc/api", fetchImpl);
    expect(fetchImpl).toHaveBeenCalledWith("http://svc/api/releases/latest", expect.objectContaining({ credentials: "omit" }));
    expect(await fetchIsCritical("http://svc/api", vi.fn(async () => Promise.reject(new TypeError("offline"))))).toBe(false);
  });
});
