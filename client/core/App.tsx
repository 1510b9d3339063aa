import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { NuqsAdapter } from "nuqs/adapters/react-router/v7";
import { Suspense, useEffect, useLayoutEffect } from "react";
import { BrowserRouter } from "react-router";
import { bootSignInForm, removeBootLayer } from "./boot/bootLayer";
import { startErrorReporter } from "./errorReporter";
import { afterNextPaint } from "./firstPaint";
import { Frame } from "./frame/Frame";
import { Splash } from "./frame/Splash";
import { AdminAuthProvider } from "./holders/AdminAuthProvider";
import { AuthProvider } from "./holders/AuthProvider";
import { ChatProvider } from "../chat/registry/ChatProvider";
import { ConnectivityProvider } from "./holders/ConnectivityProvider";
import { DialogProvider } from "./holders/DialogProvider";
import { EnterpriseProvider } from "./holders/EnterpriseProvider";
import { EnvironmentProvider } from "./holders/EnvironmentProvider";
import { FolderProvider } from "./holders/FolderProvider";
import { LanguageProvider } from "./holders/LanguageProvider";
import { NotificationUserProvider } from "./holders/NotificationUserProvider";
import { SharedStateProvider } from "./holders/SharedStateProvider";

const BOOT_LAYER_TIMEOUT_MS = 3_000;

/**
 * Mounted with the first page. Until then the entry page keeps the window's brand colour and its
 * boot layer (so the window goes from the boot layer to the page without a blank frame); from here
 * the page's own background shows. What no page needs to show itself loads once the page has painted.
 */
function FirstPage() {
  useLayoutEffect(() => {
    document.getElementById("boot-background")?.remove();
    // Whatever page this is, it is drawn now: the boot layer above it goes in the same frame. The
    // boot layer's sign-in form is the sign-in page's to take over with what was typed there: a
    // signed-out visit that shows it gets there through redirects first (the shell's entry file,
    // "/", guarded pages), and those are no page yet.
    if (!bootSignInForm()) return removeBootLayer();
    // Should the visit end on another page after all, the layer must not stay over it.
    const timer = setTimeout(() => {
      if (bootSignInForm() && !document.querySelector('#root [data-testid="login-form"]')) removeBootLayer();
    }, BOOT_LAYER_TIMEOUT_MS);
    return () => clearTimeout(timer);
  }, []);
  useEffect(() => afterNextPaint(() => void startErrorReporter()), []);
  return null;
}

/** The state holders, outermost first, around the frame. */
export function App({ queryClient }: { queryClient: QueryClient }) {
  return (
    <QueryClientProvider client={queryClient}>
      <ConnectivityProvider>
        <DialogProvider>
          <BrowserRouter>
            <NuqsAdapter>
              <AdminAuthProvider>
                <AuthProvider>
                  <SharedStateProvider>
                    <EnterpriseProvider>
                      <ChatProvider>
                        <NotificationUserProvider>
                          <LanguageProvider>
                            <FolderProvider>
                              <EnvironmentProvider>
                                <Suspense fallback={<Splash />}>
                                  <Frame />
                                  <FirstPage />
                                </Suspense>
                              </EnvironmentProvider>
                            </FolderProvider>
                          </LanguageProvider>
                        </NotificationUserProvider>
                      </ChatProvider>
                    </EnterpriseProvider>
                  </SharedStateProvider>
                </AuthProvider>
              </AdminAuthProvider>
            </NuqsAdapter>
          </BrowserRouter>
        </DialogProvider>
      </ConnectivityProvider>
    </QueryClientProvider>
  );
}
