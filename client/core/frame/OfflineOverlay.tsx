import { WifiOff } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";

/**
 * Covers the window while the work service is out of reach. "Try again" asks the service first:
 * reloading while it is still away would only bring the page back to this overlay.
 */
export function OfflineOverlay({ onTryAgain }: { onTryAgain: () => Promise<boolean> }) {
  // Rendered above the translations' waiting boundary, so it must not suspend.
  const { t } = useTranslation(undefined, { useSuspense: false });
  const [checking, setChecking] = useState(false);
  const tryAgain = async () => {
    if (checking) return;
    setChecking(true);
    const reachable = await onTryAgain();
    if (reachable) window.location.reload();
    else setChecking(false);
  };
  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-labelledby="offline-title"
      data-testid="offline-overlay"
      className="fixed inset-0 z-[900] flex flex-col items-center justify-center gap-4 bg-white/95 p-6 text-center text-zinc-900 dark:bg-zinc-950/95 dark:text-zinc-100"
    >
      <WifiOff aria-hidden className="size-12 text-brand dark:text-violet-300" />
      <h2 id="offline-title" className="text-xl font-semibold">
        {t("connection_lost", "Connection Lost")}
      </h2>
      <p className="max-w-sm text-sm text-zinc-600 dark:text-zinc-400">
        {t("connection_lost_description", "It looks like you are offline. Check your internet connection and try again.")}
      </p>
      <button
        type="button"
        onClick={() => void tryAgain()}
        aria-busy={checking || undefined}
        disabled={checking}
        className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white hover:opacity-90 disabled:opacity-60"
      >
        {t("try_again", "Try Again")}
      </button>
    </div>
  );
}
