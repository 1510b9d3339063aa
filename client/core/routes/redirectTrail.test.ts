import { describe, expect, it } from "vitest";
import { LOOP_BREAK_PATH, planRedirect, redirectTrailOf } from "./redirectTrail";

describe("redirects that would go round in circles", () => {
  it.each<[string, string[], string, string, string | null]>([
    ["a first redirect goes where it was asked", [], "/", "/onboarding", "/onboarding"],
    ["onward through new pages", ["/"], "/onboarding", "/onboarding/welcome", "/onboarding/welcome"],
    ["back to a page already passed is broken to the list", ["/"], "/onboarding", "/", LOOP_BREAK_PATH],
    ["a trailing slash or query names the same page", ["/c/x"], "/", "/c/x/?tab=1", LOOP_BREAK_PATH],
    ["the same page with another query is no loop", [], "/manage-enterprises", "/manage-enterprises?tab=excluidos", "/manage-enterprises?tab=excluidos"],
    ["when even the list was passed, it stops", ["/manage-enterprises", "/"], "/onboarding", "/", null],
  ])("%s", (_label, trail, from, to, expected) => {
    expect(planRedirect(trail, from, to)?.to ?? null).toBe(expected);
  });

  it("carries the pages passed, each once", () => {
    expect(planRedirect(["/"], "/onboarding", "/onboarding/welcome")?.state).toEqual({ redirectTrail: ["/", "/onboarding"] });
    expect(planRedirect(["/a"], "/a", "/a?x")?.state).toEqual({ redirectTrail: ["/a"] });
  });

  it.each([undefined, null, "text", { redirectTrail: "/" }, { redirectTrail: [1, "/a", null] }])("reads junk state %j as no trail or its texts", (state) => {
    expect(redirectTrailOf(state).every((entry) => typeof entry === "string")).toBe(true);
  });
});
