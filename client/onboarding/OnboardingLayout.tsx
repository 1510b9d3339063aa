import { useQueryClient } from "@tanstack/react-query";
import { Check } from "lucide-react";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Outlet, useLocation, useNavigate } from "react-router";
import { useRedirect } from "../core/routes/redirectTrail";
import { toast } from "sonner";
import { Logo } from "../core/frame/Logo";
import { usePageTitle } from "../core/frame/pageTitle";
import { createHolder } from "../core/holder";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import { readText, removeKey } from "../core/storage";
import { Spinner } from "../enterprise/components/Dialogs";
import { failureMessage } from "../enterprise/failureMessage";
import { onboardingService } from "./onboardingService";
import { useOnboarding } from "./OnboardingProvider";
import { useOnboardingStatus } from "./useOnboardingStatus";
import {
  activeSteps,
  doneSteps,
  furthestOf,
  neighbours,
  resumeStep,
  stepByKey,
  stepByPath,
  wizardRedirect,
  type OnboardingStatus,
  type StepKey,
  type WizardStep,
} from "./wizardSteps";

export const SHOW_WELCOME_KEY = "zibo_show_welcome_onboarding";
export const EXIT_ONBOARDING_EVENT = "zibo:exit-onboarding";

/** Thrown by a step's action that has already shown the user what to fix: nothing more is said. */
export class StayOnStep extends Error {}

export interface OnboardingNavigation {
  steps: WizardStep[];
  current: StepKey | null;
  done: Set<StepKey>;
  /**
   * Runs the step's action, re-reads the status and opens the next step. An action that fails
   * keeps the user on the step, with the service's message (moving on would only bring them back).
   */
  goNext: (action?: () => Promise<void>) => Promise<void>;
  goBack: () => void;
  canGoBack: boolean;
  isLastStep: boolean;
  isNavigating: boolean;
}

const [NavigationContext, useOnboardingNavigation] = createHolder<OnboardingNavigation>(
  "useOnboardingNavigation must be used within an OnboardingLayout",
);
export { useOnboardingNavigation };

const stepPath = (key: StepKey) => `/onboarding/${stepByKey(key).path}`;

/** The wizard's frame: its steps in a side bar, the current step beside it, and the moves between them. */
export function OnboardingLayout() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const redirect = useRedirect();
  const redirectRef = useRef(redirect);
  redirectRef.current = redirect;
  const queryClient = useQueryClient();
  const { pathname } = useLocation();
  const { enterprise } = useEnterpriseContext();
  const { autoAcceptedConnection } = useOnboarding();
  const status = useOnboardingStatus();
  const pathStep = stepByPath(pathname.split("/")[2])?.key ?? null;
  const [isNavigating, setNavigating] = useState(false);
  const [visited, setVisited] = useState<StepKey>("welcome");
  const arrived = useRef(false);
  usePageTitle(t("page_onboarding"));

  const data = status.data;
  const showWelcome = readText("local", SHOW_WELCOME_KEY) === "1";

  // Someone who finished the wizard does not stay in it.
  useEffect(() => {
    if (!data?.is_completed) return;
    removeKey("local", SHOW_WELCOME_KEY);
    const partner = autoAcceptedConnection?.partner_enterprise?.name;
    if (partner && enterprise) {
      toast.success(`Conexão com ${partner} estabelecida`);
      const chat = autoAcceptedConnection?.chat_uuid;
      const target = chat
        ? `/c/${enterprise.uuid}/chat/${encodeURIComponent(chat)}/messages`
        : `/c/${enterprise.uuid}/profile/profile-enterprise/zibo-connect`;
      redirectRef.current(target);
    } else {
      redirectRef.current("/");
    }
  }, [data?.is_completed, autoAcceptedConnection, enterprise]);

  // The path follows the service: never ahead of its stage, resumed where it stands.
  useEffect(() => {
    if (!data || data.is_completed || isNavigating) return;
    const target = wizardRedirect({ pathStep, status: data, showWelcome, firstArrival: !arrived.current });
    arrived.current = true;
    if (target && target !== pathStep) navigate(stepPath(target), { replace: true });
  }, [data, pathStep, showWelcome, isNavigating, navigate]);

  useEffect(() => {
    if (pathStep && pathStep !== "welcome") removeKey("local", SHOW_WELCOME_KEY);
    if (pathStep) setVisited((furthest) => furthestOf(furthest, pathStep));
  }, [pathStep]);

  useEffect(() => {
    const exit = () => navigate("/manage-enterprises");
    window.addEventListener(EXIT_ONBOARDING_EVENT, exit);
    return () => window.removeEventListener(EXIT_ONBOARDING_EVENT, exit);
  }, [navigate]);

  const steps = useMemo(() => activeSteps(data), [data]);
  const furthest = furthestOf(visited, data ? resumeStep(data, false) : "welcome");
  const done = useMemo(() => doneSteps(data, furthest), [data, furthest]);
  const { next, previous } = pathStep ? neighbours(steps, pathStep) : { next: null, previous: null };

  const goNext = useCallback(
    async (action?: () => Promise<void>) => {
      if (isNavigating) return;
      setNavigating(true);
      try {
        if (action) await action();
        let fresh: OnboardingStatus | undefined = data;
        if (action) {
          fresh = await onboardingService.status();
          queryClient.setQueriesData({ queryKey: ["onboarding-status"] }, fresh);
        }
        const following = pathStep ? neighbours(activeSteps(fresh), pathStep).next : null;
        if (following) navigate(stepPath(following.key));
      } catch (failure) {
        if (!(failure instanceof StayOnStep)) toast.error(failureMessage(failure, t("something_went_wrong")));
      } finally {
        setNavigating(false);
      }
    },
    [isNavigating, data, pathStep, queryClient, navigate, t],
  );

  const navigation = useMemo<OnboardingNavigation>(
    () => ({
      steps,
      current: pathStep,
      done,
      goNext,
      goBack: () => previous && navigate(stepPath(previous.key)),
      canGoBack: previous !== null && !isNavigating,
      isLastStep: next === null,
      isNavigating,
    }),
    [steps, pathStep, done, goNext, previous, next, isNavigating, navigate],
  );

  if (status.isError && !data) {
    return (
      <main className="flex min-h-screen flex-col items-center justify-center gap-3 p-6 text-center">
        <p className="text-sm text-zinc-600 dark:text-zinc-400">{t("onboarding_status_failed")}</p>
        <button type="button" onClick={() => void status.refetch()} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white">
          {t("try_again")}
        </button>
      </main>
    );
  }
  if (!data && !pathStep) return <Spinner label={t("loading")} />;

  return (
    <NavigationContext.Provider value={navigation}>
      <div className="flex min-h-screen flex-col bg-zinc-50 md:flex-row dark:bg-zinc-950" data-testid="onboarding">
        <aside className="flex shrink-0 flex-col gap-6 border-b border-zinc-200 bg-white p-6 md:w-72 md:border-r md:border-b-0 dark:border-zinc-800 dark:bg-zinc-900">
          <Logo />
          <ol className="flex flex-col gap-1" aria-label={t("onboarding_steps")}>
            {steps.map((step) => {
              const isDone = done.has(step.key);
              const isCurrent = step.key === pathStep;
              const label = t(`onboarding.steps.${step.key}.label`);
              const content = (
                <>
                  <span
                    aria-hidden
                    className={`mt-0.5 flex size-5 shrink-0 items-center justify-center rounded-full border text-xs ${isDone ? "border-brand bg-brand text-white" : isCurrent ? "border-brand text-brand" : "border-zinc-300 text-zinc-400"}`}
                  >
                    {isDone ? <Check className="size-3" /> : null}
                  </span>
                  <span className="flex flex-col text-left">
                    <span className={`text-sm ${isCurrent ? "font-semibold" : ""}`}>{label}</span>
                    <span className="text-xs text-zinc-500">{t(`onboarding.steps.${step.key}.description`)}</span>
                  </span>
                </>
              );
              return (
                <li key={step.key} aria-current={isCurrent ? "step" : undefined} data-done={isDone || undefined}>
                  {isDone && !isCurrent && !isNavigating && pathStep !== "tips" ? (
                    <button type="button" onClick={() => navigate(stepPath(step.key))} className="flex w-full gap-3 rounded-md p-2 hover:bg-zinc-100 dark:hover:bg-zinc-800">
                      {content}
                    </button>
                  ) : (
                    <div className="flex gap-3 p-2">{content}</div>
                  )}
                </li>
              );
            })}
          </ol>
          <button
            type="button"
            onClick={() => window.dispatchEvent(new Event(EXIT_ONBOARDING_EVENT))}
            className="mt-auto text-left text-sm text-zinc-500 hover:underline"
          >
            {t("onboarding_exit")}
          </button>
        </aside>
        <main className="flex flex-1 justify-center p-6 md:p-10">
          <div className="w-full max-w-xl">
            <Outlet />
          </div>
        </main>
      </div>
    </NavigationContext.Provider>
  );
}

/** Back and Continue under each step; Continue reads "Aguarde..." while the step's action runs. */
export function StepActions({
  onContinue,
  continueDisabled = false,
  continueLabel,
}: {
  onContinue: () => void;
  continueDisabled?: boolean;
  continueLabel?: string;
}) {
  const { t } = useTranslation();
  const { goBack, canGoBack, isNavigating } = useOnboardingNavigation();
  return (
    <div className="mt-8 flex items-center justify-between gap-3">
      {canGoBack ? (
        <button type="button" onClick={goBack} disabled={isNavigating} className="rounded-md border border-zinc-300 px-4 py-2 text-sm disabled:opacity-60 dark:border-zinc-700">
          {t("back")}
        </button>
      ) : (
        <span />
      )}
      <button
        type="button"
        onClick={onContinue}
        disabled={continueDisabled || isNavigating}
        className="rounded-md bg-brand px-5 py-2 text-sm font-medium text-white hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-60"
      >
        {isNavigating ? "Aguarde..." : (continueLabel ?? t("continue"))}
      </button>
    </div>
  );
}
