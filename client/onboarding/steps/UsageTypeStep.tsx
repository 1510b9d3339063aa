import { Building2, User } from "lucide-react";
import { useOnboarding } from "../OnboardingProvider";
import { StepActions, useOnboardingNavigation } from "../OnboardingLayout";
import type { UsageType } from "../wizardState";

const CHOICES: Array<{ value: UsageType; label: string; icon: typeof User }> = [
  { value: "individual", label: "Uso individual", icon: User },
  { value: "business", label: "Empresarial", icon: Building2 },
];

export function UsageTypeStep() {
  const { state, setUsageType } = useOnboarding();
  const { goNext } = useOnboardingNavigation();
  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-usage-type">
      <h1 className="text-2xl font-semibold">Como você vai usar o Zibo?</h1>
      <div role="radiogroup" aria-label="Como você vai usar o Zibo?" className="grid gap-3 sm:grid-cols-2">
        {CHOICES.map(({ value, label, icon: Icon }) => (
          <button
            key={value}
            type="button"
            role="radio"
            aria-checked={state.usageType === value}
            onClick={() => setUsageType(value)}
            className={`flex items-center gap-3 rounded-lg border p-4 text-left ${state.usageType === value ? "border-brand bg-violet-50 dark:bg-violet-950" : "border-zinc-200 bg-white dark:border-zinc-800 dark:bg-zinc-900"}`}
          >
            <Icon className="size-5 text-brand" aria-hidden />
            <span className="text-sm font-medium">{label}</span>
          </button>
        ))}
      </div>
      <StepActions onContinue={() => void goNext()} continueDisabled={state.usageType === null} />
    </section>
  );
}
