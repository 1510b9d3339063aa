import { describe, expect, it, vi } from "vitest";
import { createLastEnterpriseDeduper, sendPagehideReport } from "./lastEnterprise";

describe("last-enterprise de-duplication", () => {
  it.each<[string, Array<[string, number]>, boolean[]]>([
    ["the same uuid within 5000 ms is sent once", [["a", 0], ["a", 4999]], [true, false]],
    ["the same uuid at 5000 ms is sent again", [["a", 0], ["a", 5000]], [true, true]],
    ["another uuid is always sent", [["a", 0], ["b", 10], ["a", 20]], [true, true, true]],
    ["a skipped report does not extend the window", [["a", 0], ["a", 3000], ["a", 5001]], [true, false, true]],
  ])("%s", (_label, reports, expected) => {
    let clock = 0;
    const deduper = createLastEnterpriseDeduper(() => clock);
    const sent = reports.map(([uuid, at]) => {
      clock = at;
      return deduper.claim(uuid);
    });
    expect(sent).toEqual(expected);
  });
});

describe("the page-hide report", () => {
  it("is a keepalive JSON request with the token and cookies", () => {
    const fetchImpl = vi.fn(() => Promise.resolve(new Response()));
    sendPagehideReport({ apiBaseUrl: "http://s/api", token: "tok", enterpriseUuid: "u", fallback: vi.fn(), fetchImpl });
    expect(fetchImpl).toHaveBeenCalledWith("http://s/api/users/last-enterprise", {
      method: "POST",
      keepalive: true,
      credentials: "include",
      headers: { "Content-Type": "application/json", Authorization: "Bearer tok" },
      body: JSON.stringify({ enterprise_uuid: "u", source: "pagehide" }),
    });
  });

  it("falls back to the ordinary call when the request cannot start", () => {
    const fallback = vi.fn();
    const fetchImpl = vi.fn(() => {
      throw new TypeError("keepalive quota");
    });
    sendPagehideReport({ apiBaseUrl: "http://s/api", token: null, enterpriseUuid: "u", fallback, fetchImpl });
    expect(fallback).toHaveBeenCalledOnce();
  });
});
