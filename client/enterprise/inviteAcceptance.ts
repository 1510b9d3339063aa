import { isServiceError } from "../core/api/serviceError";
import type { EnterpriseRecord } from "../core/records";
import { currentEnterpriseChoice, type CurrentEnterpriseAnswer } from "../core/session/entryRedirect";
import type { JoinedAnswer } from "./records";

export type AcceptOutcome =
  | { kind: "open"; enterprise: Partial<EnterpriseRecord> & { uuid: string } }
  | { kind: "reload" }
  | { kind: "failed"; message: string };

export const ACCEPT_FAILED = "Erro ao aceitar convite.";
export const CURRENT_ENTERPRISE_ATTEMPTS = 3;
export const CURRENT_ENTERPRISE_DELAY_MS = 1500;

interface AcceptDeps {
  accept: () => Promise<JoinedAnswer>;
  askCurrentEnterprise: () => Promise<CurrentEnterpriseAnswer | null>;
  wait: (ms: number) => Promise<void>;
  /** The invitation went through (or may have): the page says so. */
  onAccepted: () => void;
}

/**
 * Accepting an invitation the user confirmed. When the answer does not name the enterprise, or
 * the request was lost on the way back, the service is asked for the user's current enterprise
 * a few times before the page starts over.
 */
export async function acceptInvitationFlow(deps: AcceptDeps): Promise<AcceptOutcome> {
  let answer: JoinedAnswer;
  try {
    answer = await deps.accept();
  } catch (failure) {
    const message = isServiceError(failure) ? failure.message : undefined;
    if (message !== "Network Error") return { kind: "failed", message: message || ACCEPT_FAILED };
    deps.onAccepted();
    return askUntilFound(deps);
  }
  deps.onAccepted();
  const named = answer.invited_enterprise ?? answer.enterprise;
  if (named?.uuid) return { kind: "open", enterprise: named };
  return askUntilFound(deps);
}

async function askUntilFound(deps: AcceptDeps): Promise<AcceptOutcome> {
  for (let attempt = 0; attempt < CURRENT_ENTERPRISE_ATTEMPTS; attempt++) {
    if (attempt > 0) await deps.wait(CURRENT_ENTERPRISE_DELAY_MS);
    try {
      const answer = await deps.askCurrentEnterprise();
      const invited = currentEnterpriseChoice(answer).invitedEnterpriseUuid;
      if (invited) {
        const record = answer?.invited_enterprise as Partial<EnterpriseRecord> | null | undefined;
        return { kind: "open", enterprise: { ...record, uuid: invited } };
      }
    } catch (failure) {
      console.error("Erro ao buscar lastEnterpriseReference:", failure);
    }
  }
  return { kind: "reload" };
}
