/**
 * The wizard's steps and how the service's status drives them: which steps are shown, where a
 * user resumes, where a path that runs ahead of the service is sent back to, and which steps
 * count as done.
 */
export type StepKey = "welcome" | "usage_type" | "update_enterprise" | "invite_member" | "create_environment" | "tips";
export type StatusField = "update_enterprise" | "invite_member" | "create_environment";

export interface WizardStep {
  key: StepKey;
  path: string;
  statusField: StatusField | null;
}

export const WIZARD_STEPS: readonly WizardStep[] = [
  { key: "welcome", path: "welcome", statusField: null },
  { key: "usage_type", path: "usage-type", statusField: "update_enterprise" },
  { key: "update_enterprise", path: "enterprise", statusField: "update_enterprise" },
  { key: "invite_member", path: "invite", statusField: "invite_member" },
  { key: "create_environment", path: "environment", statusField: "create_environment" },
  { key: "tips", path: "tips", statusField: null },
];

/** GET onboarding/status as the client reads it. */
export interface OnboardingStatus {
  is_completed?: boolean;
  onboarding?: { stage?: string | null } | null;
  next_stage?: string | null;
  completed?: string | null;
  update_enterprise?: string | null;
  invite_member?: string | null;
  create_environment?: string | null;
  enterprise?: { uuid?: string; name?: string } | null;
}

const indexOf = (key: StepKey) => WIZARD_STEPS.findIndex((step) => step.key === key);

export function stepByPath(path: string | null | undefined): WizardStep | null {
  return WIZARD_STEPS.find((step) => step.path === path) ?? null;
}

export function stepByKey(key: StepKey): WizardStep {
  return WIZARD_STEPS[indexOf(key)]!;
}

/** Steps without a status field, and those whose field is not "ignore". */
export function activeSteps(status: OnboardingStatus | undefined): WizardStep[] {
  return WIZARD_STEPS.filter((step) => step.statusField === null || status?.[step.statusField] !== "ignore");
}

/** The service's stage: `next_stage`, else `onboarding.stage`, else "completed" while completion is pending. */
export function serviceStage(status: OnboardingStatus | undefined): string | null {
  return status?.next_stage || status?.onboarding?.stage || (status?.completed === "pending" ? "completed" : null);
}

const STAGE_STEPS: Record<string, StepKey> = {
  update_enterprise: "usage_type",
  invite_member: "invite_member",
  create_environment: "create_environment",
  completed: "tips",
};

export function stageStep(stage: string | null): StepKey {
  return (stage !== null && STAGE_STEPS[stage]) || "welcome";
}

/** Where the user resumes: the stage's step, or the welcome step right after sign-up. */
export function resumeStep(status: OnboardingStatus | undefined, showWelcome: boolean): StepKey {
  return showWelcome ? "welcome" : stageStep(serviceStage(status));
}

/**
 * The furthest step the stage lets the user open: the last step that shares the stage step's
 * status field (the usage type and the enterprise steps are both the enterprise stage).
 */
export function stageReach(stage: string | null): number {
  const step = stepByKey(stageStep(stage));
  if (step.statusField === null) return indexOf(step.key);
  let last = indexOf(step.key);
  WIZARD_STEPS.forEach((candidate, index) => {
    if (candidate.statusField === step.statusField) last = Math.max(last, index);
  });
  return last;
}

/**
 * Where the wizard must move, if anywhere: to the resume step when the path names no step, when
 * it runs ahead of the stage, or (the first time the status arrives) when it lies behind it.
 */
export function wizardRedirect(options: {
  pathStep: StepKey | null;
  status: OnboardingStatus;
  showWelcome: boolean;
  firstArrival: boolean;
}): StepKey | null {
  const resume = resumeStep(options.status, options.showWelcome);
  if (options.pathStep === null) return resume;
  const stage = serviceStage(options.status);
  const pathIndex = indexOf(options.pathStep);
  if (pathIndex > stageReach(stage)) return resume;
  if (options.firstArrival && pathIndex < indexOf(stageStep(stage)) && options.pathStep !== resume) return resume;
  return null;
}

/** Done steps: those before the furthest step reached, and those whose status field says "completed". */
export function doneSteps(status: OnboardingStatus | undefined, furthestReached: StepKey): Set<StepKey> {
  const limit = indexOf(furthestReached);
  return new Set(
    WIZARD_STEPS.filter((step, index) => index < limit || (step.statusField !== null && status?.[step.statusField] === "completed")).map(
      (step) => step.key,
    ),
  );
}

/** The later of two steps. */
export function furthestOf(a: StepKey, b: StepKey): StepKey {
  return indexOf(a) >= indexOf(b) ? a : b;
}

/** The next and previous active steps; never back before welcome, never back from tips. */
export function neighbours(active: readonly WizardStep[], current: StepKey): { next: WizardStep | null; previous: WizardStep | null } {
  const position = active.findIndex((step) => step.key === current);
  if (position === -1) return { next: null, previous: null };
  return {
    next: active[position + 1] ?? null,
    previous: current === "tips" ? null : (active[position - 1] ?? null),
  };
}
