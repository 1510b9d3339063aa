import { Tooltip } from "radix-ui";
import { Toaster } from "sonner";
import { useDesktopRouteOpening } from "../desktop/useDesktopRouteOpening";
import { EnterprisePreferencesProvider, SelectedCardProvider, TaskDetailsProvider } from "../holders/FrameHolders";
import { AppRoutes } from "../routes/AppRoutes";
import { DesktopUpdate } from "../update/UpdateBanner";
import { ThemeProvider, useTheme } from "./ThemeProvider";

function ThemedToaster() {
  const { resolvedTheme } = useTheme();
  return <Toaster theme={resolvedTheme} position="bottom-right" richColors closeButton />;
}

/** Everything inside the holders: theme, tooltips, the card holders, the routes and the toasts. */
export function Frame() {
  useDesktopRouteOpening();
  return (
    <div className="min-h-screen bg-white font-sans text-zinc-900 antialiased dark:bg-zinc-950 dark:text-zinc-100">
      <ThemeProvider>
        <Tooltip.Provider delayDuration={200}>
          <DesktopUpdate />
          <SelectedCardProvider>
            <EnterprisePreferencesProvider>
              <TaskDetailsProvider>
                <AppRoutes />
              </TaskDetailsProvider>
            </EnterprisePreferencesProvider>
          </SelectedCardProvider>
          <ThemedToaster />
        </Tooltip.Provider>
      </ThemeProvider>
    </div>
  );
}
