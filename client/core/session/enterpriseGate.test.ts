import { describe, expect, it } from "vitest";
import { destinationWithoutFallback, fallbackCandidates, gateFailureNotices } from "./enterpriseGate";
import { withEnterpriseInPath } from "./enterprisePath";

const FAILED = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";
const STORED = "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11";
const SERVICE = "1c9a7d12-3b4e-4f60-a1b2-c3d4e5f60718";

describe("fallback candidates", () => {
  it.each<[string, number, string | null, string | null, string[]]>([
    ["404: stored, then the service's", 404, STORED, SERVICE, [STORED, SERVICE]],
    ["403 reverses the order", 403, STORED, SERVICE, [SERVICE, STORED]],
    ["the failed uuid is skipped", 403, FAILED, SERVICE, [SERVICE]],
    ["the failed uuid as the service's is skipped", 404, STORED, FAILED, [STORED]],
    ["a repeated candidate is tried once", 500, STORED, STORED, [STORED]],
    ["nothing known", 404, null, null, []],
  ])("%s", (_label, status, stored, service, expected) => {
    expect(fallbackCandidates(status, stored, service, FAILED)).toEqual(expected);
  });
});

describe("notices and destination by status", () => {
  it.each([
    [403, { toast: false, notice: true }, "/"],
    [404, { toast: true, notice: true }, "/onboarding"],
    [422, { toast: true, notice: true }, "/onboarding"],
    [500, { toast: false, notice: false }, "/"],
    [401, { toast: false, notice: false }, "/"],
  ])("%i", (status, notices, destination) => {
    expect(gateFailureNotices(status)).toEqual(notices);
    expect(destinationWithoutFallback(status)).toBe(destination);
  });
});

describe("the enterprise in a path", () => {
  it.each([
    [`/c/${FAILED}/notes`, `/c/${STORED}/notes`],
    [`/c/${FAILED}`, `/c/${STORED}`],
    [`/c/x/e/1/k?task_id=3`, `/c/${STORED}/e/1/k?task_id=3`],
    ["/onboarding", `/c/${STORED}`],
  ])("%s", (path, expected) => expect(withEnterpriseInPath(path, STORED)).toBe(expected));
});
