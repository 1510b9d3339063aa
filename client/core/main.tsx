import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./api/workService";
import { App } from "./App";
import { initI18n } from "./i18n/i18n";
import { createQueryClient } from "./queryClient";
import { getRealtimeConnection } from "./realtime/connection";
import { preloadSignedInPages } from "./routes/lazyPages";
import { readText } from "./storage";

/**
 * The application, started by the entry script (`boot/boot.ts`) once the entry page has painted
 * its boot layer. Boot order: the service API client (imported above), the realtime connection,
 * the query cache, localisation, then the holders. Rendering waits for translations; the boot
 * layer covers the window meanwhile, and the error reporter starts once the first page has
 * painted (App).
 */
export function startApp(): void {
  getRealtimeConnection();
  const queryClient = createQueryClient();
  void initI18n();
  // A stored session opens on a page behind sign-in: its frames load beside the translations.
  if (readText("local", "token")) preloadSignedInPages();

  const rootElement = document.getElementById("root");
  if (!rootElement) throw new Error("The entry page has no #root element");

  createRoot(rootElement).render(
    <StrictMode>
      <App queryClient={queryClient} />
    </StrictMode>,
  );
}
