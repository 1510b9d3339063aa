import { useEffect, useState } from "react";
import { useLocation } from "react-router";
import { toast } from "sonner";
import { collectionCount } from "../../enterprise/manageTabs";
import { enterpriseService } from "../../enterprise/enterpriseService";
import { useOnboardingStatus } from "../../onboarding/useOnboardingStatus";
import { isUuidShape } from "../api/uuid";
import { Splash } from "../frame/Splash";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../records";
import { useRedirect } from "../routes/redirectTrail";
import { readJson, removeKey, writeJson } from "../storage";
import { debugLoadingMs, findEntryDestination, LeftPage } from "./entryRedirect";
import { sessionService } from "./sessionService";

function storedSelectionUuid(): string | null {
  const uuid = readJson<{ uuid?: unknown }>("session", "selectedEnterprise")?.uuid;
  return typeof uuid === "string" && isUuidShape(uuid.trim()) ? uuid.trim() : null;
}

/** "/" and "/c": finds the enterprise to open and goes there. */
export function EntryRedirectPage() {
  const redirect = useRedirect();
  const { search } = useLocation();
  const { isAuthenticated, user, logoutContext } = useAuth();
  const { handleEnterpriseChange } = useEnterpriseContext();
  const onboarding = useOnboardingStatus();
  const [waitedEnough, setWaitedEnough] = useState(false);
  const minimumMs = debugLoadingMs(search);

  useEffect(() => {
    const controller = new AbortController();
    let destination: string | null = null;
    let minimumReached = minimumMs === 0;
    const go = (path: string) => {
      destination = path;
      if (minimumReached && !controller.signal.aborted) redirect(path);
    };
    const timer =
      minimumMs > 0
        ? setTimeout(() => {
            minimumReached = true;
            setWaitedEnough(true);
            if (destination !== null && !controller.signal.aborted) redirect(destination);
          }, minimumMs)
        : undefined;

    if (!isAuthenticated || !user) {
      go("/login");
    } else {
      findEntryDestination({
        storedSelectionUuid: storedSelectionUuid(),
        onboardingCompleted: onboarding.data?.is_completed,
        enterprise: async (uuid) => (await sessionService.enterprise(uuid, { signal: controller.signal })).enterprise ?? null,
        currentEnterprise: () => sessionService.currentEnterprise(),
        enterprisesOfUser: async () => (await sessionService.enterprisesOfUser(user.id)).enterprises ?? [],
        restorableCount: async () => collectionCount((await enterpriseService.overview(1)).data?.enterprises_to_restore),
        forgetSelection: () => removeKey("session", "selectedEnterprise"),
        rememberSelection: (enterprise: EnterpriseRecord) => writeJson("session", "selectedEnterprise", enterprise),
        announceAcceptedInvitation: () => toast.success("Convite aceito com sucesso!"),
        checkpoint: () => {
          if (controller.signal.aborted) throw new LeftPage();
        },
      })
        .then((path) => {
          // Nothing to open: the window holds no enterprise any more (not even a deleted one).
          if (!path.startsWith("/c/")) void handleEnterpriseChange(null);
          go(path);
        })
        .catch((failure: unknown) => {
          if (failure instanceof LeftPage || controller.signal.aborted) return;
          logoutContext();
        });
    }
    return () => {
      controller.abort();
      clearTimeout(timer);
    };
    // One run per visit of the page; the session does not change while it runs.
  }, []);

  return (
    <>
      <Splash />
      {waitedEnough && (
        <p className="fixed inset-x-0 bottom-16 z-[101] text-center text-sm text-white" role="status">
          Redirecionando...
        </p>
      )}
    </>
  );
}
