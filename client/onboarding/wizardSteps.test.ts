import { describe, expect, it } from "vitest";
import { activeSteps, doneSteps, neighbours, resumeStep, serviceStage, wizardRedirect, type OnboardingStatus, type StepKey } from "./wizardSteps";

const at = (stage: string, fields: Partial<OnboardingStatus> = {}): OnboardingStatus => ({ is_completed: false, next_stage: stage, ...fields });

describe("the service's stage", () => {
  it.each([
    [{ next_stage: "invite_member", onboarding: { stage: "update_enterprise" } }, "invite_member"],
    [{ onboarding: { stage: "create_environment" } }, "create_environment"],
    [{ completed: "pending" }, "completed"],
    [{}, null],
  ])("%j → %s", (status, stage) => expect(serviceStage(status)).toBe(stage));

  it.each([
    ["update_enterprise", "usage_type"],
    ["invite_member", "invite_member"],
    ["create_environment", "create_environment"],
    ["completed", "tips"],
    ["something new", "welcome"],
  ])("stage %s resumes at %s", (stage, step) => expect(resumeStep(at(stage), false)).toBe(step));

  it("resumes at the welcome step right after sign-up, whatever the stage", () => {
    expect(resumeStep(at("create_environment"), true)).toBe("welcome");
  });
});

describe("where a path is sent", () => {
  const cases: Array<[string, StepKey | null, string, boolean, boolean, StepKey | null]> = [
    ["no step in the path", null, "invite_member", false, false, "invite_member"],
    ["a step ahead of the stage", "create_environment", "update_enterprise", false, false, "usage_type"],
    ["the enterprise step during the enterprise stage", "update_enterprise", "update_enterprise", true, false, null],
    ["a step behind the stage on the first status", "usage_type", "invite_member", true, false, "invite_member"],
    ["a step behind the stage later (going back)", "usage_type", "invite_member", false, false, null],
    ["the welcome step after sign-up", "welcome", "create_environment", true, true, null],
    ["another step after sign-up, first status", null, "create_environment", true, true, "welcome"],
    ["tips while completion is pending", "tips", "completed", true, false, null],
  ];
  it.each(cases)("%s", (_case, pathStep, stage, firstArrival, showWelcome, expected) => {
    expect(wizardRedirect({ pathStep, status: at(stage), firstArrival, showWelcome })).toBe(expected);
  });
});

describe("steps shown and done", () => {
  it("drops a step whose status is ignore, from the list and from Continue", () => {
    const active = activeSteps(at("update_enterprise", { invite_member: "ignore" }));
    expect(active.map((s) => s.key)).toEqual(["welcome", "usage_type", "update_enterprise", "create_environment", "tips"]);
    expect(neighbours(active, "update_enterprise").next?.key).toBe("create_environment");
  });

  it("counts steps before the furthest reached and steps the service completed", () => {
    const done = doneSteps(at("create_environment", { invite_member: "completed" }), "update_enterprise");
    expect([...done].sort()).toEqual(["invite_member", "usage_type", "welcome"]);
  });

  it("never goes back before welcome nor from tips", () => {
    const active = activeSteps(at("completed"));
    expect(neighbours(active, "welcome").previous).toBeNull();
    expect(neighbours(active, "tips").previous).toBeNull();
    expect(neighbours(active, "invite_member").previous?.key).toBe("update_enterprise");
  });
});
