import { useQueryClient } from "@tanstack/react-query";
import { AlertDialog } from "radix-ui";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import { removeKey } from "../core/storage";
import { startCelebration } from "./celebration";
import { onboardingService } from "./onboardingService";
import { SHOW_WELCOME_KEY } from "./OnboardingLayout";
import { CELEBRATE_KEY } from "./celebrate";
import { clearWizardState } from "./wizardState";

const RETRY_DELAY_MS = 1000;

/** Completion is asked twice before the user is told; only a confirmed completion closes the dialog. */
async function completeWithOneRetry(): Promise<void> {
  try {
    await onboardingService.complete();
  } catch {
    await new Promise((resolve) => setTimeout(resolve, RETRY_DELAY_MS));
    await onboardingService.complete();
  }
}

/** The end of the wizard: a dialog that cannot be dismissed, with confetti, until onboarding is complete. */
export function CompletionDialog() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const [running, setRunning] = useState(false);

  useEffect(() => startCelebration(), []);

  const start = async () => {
    if (running) return;
    setRunning(true);
    try {
      await completeWithOneRetry();
    } catch {
      toast.error(t("onboarding_complete_failed"));
      setRunning(false);
      return;
    }
    queryClient.setQueriesData({ queryKey: ["onboarding-status"] }, (status: object | undefined) => ({ ...status, is_completed: true }));
    void queryClient.invalidateQueries({ queryKey: ["onboarding-status"] });
    removeKey("session", CELEBRATE_KEY);
    removeKey("local", SHOW_WELCOME_KEY);
    clearWizardState();
    navigate(enterprise ? `/c/${encodeURIComponent(enterprise.uuid)}` : "/", { replace: true });
  };

  return (
    <AlertDialog.Root open>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-[70] bg-black/50" />
        <AlertDialog.Content
          data-testid="onboarding-complete-dialog"
          onEscapeKeyDown={(event) => event.preventDefault()}
          className="fixed top-1/2 left-1/2 z-[71] w-[min(92vw,440px)] -translate-x-1/2 -translate-y-1/2 rounded-lg bg-white p-6 text-center shadow-xl dark:bg-zinc-900"
        >
          <AlertDialog.Title className="text-xl font-semibold">{t("success_text")}</AlertDialog.Title>
          <AlertDialog.Description className="mt-2 text-sm text-zinc-600 dark:text-zinc-400">{t("onboarding_complete_welcome_message")}</AlertDialog.Description>
          <button
            type="button"
            onClick={() => void start()}
            disabled={running}
            className="mt-6 rounded-md bg-brand px-5 py-2 text-sm font-medium text-white hover:opacity-90 disabled:opacity-60"
          >
            {running ? "Aguarde..." : t("start_using")}
          </button>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
