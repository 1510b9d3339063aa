import { useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { createHolder } from "../core/holder";
import { useAuth } from "../core/holders/AuthProvider";
import { useEnterpriseContext } from "../core/holders/EnterpriseProvider";
import type { AutoAcceptedConnection } from "./onboardingService";
import {
  clearWizardState,
  defaultWizardState,
  readWizardState,
  withInvite,
  writeWizardState,
  type UsageType,
  type WizardInvite,
  type WizardState,
} from "./wizardState";

export interface OnboardingHolder {
  state: WizardState;
  setUsageType: (usageType: UsageType) => void;
  setPhone: (phone: string) => void;
  setEnterprise: (fields: Partial<WizardState["enterprise"]>) => void;
  setFirstEnvironment: (fields: Partial<WizardState["firstEnvironment"]>) => void;
  /** False when the address was already listed. */
  addInvite: (invite: WizardInvite) => boolean;
  removeInvite: (email: string) => void;
  complete: () => void;
  reset: () => void;
  /** The connection the enterprise step accepted on the way, if any. */
  autoAcceptedConnection: AutoAcceptedConnection | null;
  setAutoAcceptedConnection: (connection: AutoAcceptedConnection | null) => void;
}

const [OnboardingContext, useOnboarding] = createHolder<OnboardingHolder>("useOnboarding must be used within an OnboardingProvider");
export { useOnboarding };

/** The wizard's answers so far, kept for this window and rewritten on every change. */
export function OnboardingProvider({ children }: { children: ReactNode }) {
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const [state, setState] = useState<WizardState>(() => {
    const stored = readWizardState();
    const phone = (user as { phone?: unknown } | null)?.phone;
    if (!stored.phone && typeof phone === "string") stored.phone = phone;
    if (!stored.enterprise.name && enterprise?.name) {
      stored.enterprise.name = enterprise.name;
      stored.enterprise.avatarPreview = enterprise.photo ?? "";
    }
    return stored;
  });
  const [autoAcceptedConnection, setAutoAcceptedConnection] = useState<AutoAcceptedConnection | null>(null);

  const update = useCallback((change: (current: WizardState) => WizardState) => {
    setState((current) => {
      const next = change(current);
      writeWizardState(next);
      return next;
    });
  }, []);

  // Another enterprise than the one the wizard was setting up: its answers no longer apply.
  const seenEnterprise = useRef(enterprise?.uuid);
  useEffect(() => {
    if (enterprise?.uuid === seenEnterprise.current) return;
    seenEnterprise.current = enterprise?.uuid;
    if (enterprise && state.enterprise.uuid && enterprise.uuid !== state.enterprise.uuid) {
      clearWizardState();
      setState(defaultWizardState());
    }
  }, [enterprise, state.enterprise.uuid]);

  const value = useMemo<OnboardingHolder>(
    () => ({
      state,
      setUsageType: (usageType) => update((s) => ({ ...s, usageType })),
      setPhone: (phone) => update((s) => ({ ...s, phone })),
      setEnterprise: (fields) => update((s) => ({ ...s, enterprise: { ...s.enterprise, ...fields } })),
      setFirstEnvironment: (fields) => update((s) => ({ ...s, firstEnvironment: { ...s.firstEnvironment, ...fields } })),
      addInvite: (invite) => {
        const listed = state.invites.some((entry) => entry.email.toLowerCase() === invite.email.trim().toLowerCase());
        if (!listed) update((s) => ({ ...s, invites: withInvite(s.invites, invite) }));
        return !listed;
      },
      removeInvite: (email) => update((s) => ({ ...s, invites: s.invites.filter((entry) => entry.email !== email) })),
      complete: () => update((s) => ({ ...s, completedAt: new Date().toISOString() })),
      reset: () => {
        clearWizardState();
        setState(defaultWizardState());
      },
      autoAcceptedConnection,
      setAutoAcceptedConnection,
    }),
    [state, update, autoAcceptedConnection],
  );
  return <OnboardingContext.Provider value={value}>{children}</OnboardingContext.Provider>;
}
