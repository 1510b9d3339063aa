import { useEffect, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import { Splash } from "../frame/Splash";
import { useAuth } from "../holders/AuthProvider";
import type { EnterpriseRecord } from "../records";
import { readJson, removeKey, writeJson } from "../storage";
import { currentEnterpriseChoice, debugLoadingMs, enterpriseFromList } from "./entryRedirect";
import { sessionService } from "./sessionService";

class Left extends Error {}

/** "/" and "/c": finds the enterprise to open and goes there. */
export function EntryRedirectPage() {
  const navigate = useNavigate();
  const { search } = useLocation();
  const { isAuthenticated, user, logoutContext } = useAuth();
  const [waitedEnough, setWaitedEnough] = useState(false);
  const minimumMs = debugLoadingMs(search);

  useEffect(() => {
    const controller = new AbortController();
    let destination: string | null = null;
    let minimumReached = minimumMs === 0;
    const go = (path: string) => {
      destination = path;
      if (minimumReached && !controller.signal.aborted) navigate(path, { replace: true });
    };
    const timer =
      minimumMs > 0
        ? setTimeout(() => {
            minimumReached = true;
            setWaitedEnough(true);
            if (destination !== null && !controller.signal.aborted) navigate(destination, { replace: true });
          }, minimumMs)
        : undefined;
    const check = () => {
      if (controller.signal.aborted) throw new Left();
    };

    const run = async () => {
      if (!isAuthenticated || !user) return go("/login");

      const stored = readJson<EnterpriseRecord>("session", "selectedEnterprise");
      if (typeof stored?.uuid === "string" && stored.uuid) {
        try {
          const answer = await sessionService.enterprise(stored.uuid, { signal: controller.signal });
          check();
          if (answer.enterprise?.uuid) return go(`/c/${encodeURIComponent(answer.enterprise.uuid)}`);
        } catch (failure) {
          check();
          if (failure instanceof Left) throw failure;
          removeKey("session", "selectedEnterprise");
        }
      }

      const choice = currentEnterpriseChoice(await sessionService.currentEnterprise());
      check();
      if (choice.invitedEnterpriseUuid) {
        toast.success("Convite aceito com sucesso!");
        return go(`/c/${encodeURIComponent(choice.invitedEnterpriseUuid)}/`);
      }

      let found: EnterpriseRecord | null = null;
      if (choice.uuid) {
        try {
          found = (await sessionService.enterprise(choice.uuid, { signal: controller.signal })).enterprise ?? null;
        } catch {
          found = null;
        }
        check();
      }
      if (!found) {
        const list = (await sessionService.enterprisesOfUser(user.id)).enterprises ?? [];
        check();
        found = enterpriseFromList(list, choice.id);
      }
      if (!found) return go("/onboarding");
      writeJson("session", "selectedEnterprise", found);
      go(`/c/${encodeURIComponent(found.uuid)}`);
    };

    run().catch((failure: unknown) => {
      if (failure instanceof Left || controller.signal.aborted) return;
      logoutContext();
    });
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
