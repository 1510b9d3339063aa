import { X } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { looksLikeEmail } from "../../enterprise/emailRule";
import { onboardingService } from "../onboardingService";
import { useOnboarding } from "../OnboardingProvider";
import { StepActions, useOnboardingNavigation } from "../OnboardingLayout";
import type { InviteRole } from "../wizardState";

const ROLES: Array<{ value: InviteRole; label: string }> = [
  { value: "member", label: "Membro" },
  { value: "manager", label: "Gerente" },
  { value: "owner", label: "Dono" },
];

export function InviteStep() {
  const { t } = useTranslation();
  const { state, addInvite, removeInvite } = useOnboarding();
  const { goNext } = useOnboardingNavigation();
  const [email, setEmail] = useState("");
  const [role, setRole] = useState<InviteRole>("member");
  const [problem, setProblem] = useState<string | null>(null);

  const add = () => {
    const address = email.trim();
    if (!looksLikeEmail(address)) return setProblem("E-mail inválido");
    if (!addInvite({ email: address, role })) return setProblem("E-mail já adicionado");
    setProblem(null);
    setEmail("");
  };
  const onKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    add();
  };

  const send = async () => {
    if (state.invites.length > 0) await onboardingService.inviteMembers(state.invites);
    else await onboardingService.skipInvite();
  };

  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-invite">
      <h1 className="text-2xl font-semibold">Convide seu time</h1>
      <div className="flex flex-col gap-1">
        <label htmlFor="onboarding-invite-email" className="text-sm font-medium">
          E-mail
        </label>
        <div className="flex gap-2">
          <input
            id="onboarding-invite-email"
            type="email"
            value={email}
            onChange={(event) => setEmail(event.target.value)}
            onKeyDown={onKey}
            aria-invalid={problem ? true : undefined}
            aria-describedby={problem ? "onboarding-invite-problem" : undefined}
            className="min-w-0 flex-1 rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
          />
          <select
            aria-label="Papel"
            value={role}
            onChange={(event) => setRole(event.target.value as InviteRole)}
            className="rounded-md border border-zinc-300 bg-white px-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
          >
            {ROLES.map((entry) => (
              <option key={entry.value} value={entry.value}>
                {entry.label}
              </option>
            ))}
          </select>
          <button type="button" onClick={add} className="rounded-md border border-zinc-300 px-3 text-sm dark:border-zinc-700">
            {t("add")}
          </button>
        </div>
        {problem && (
          <p id="onboarding-invite-problem" role="alert" className="text-xs text-red-600">
            {problem}
          </p>
        )}
      </div>
      {state.invites.length > 0 && (
        <ul className="flex flex-col divide-y divide-zinc-200 rounded-md border border-zinc-200 bg-white dark:divide-zinc-800 dark:border-zinc-800 dark:bg-zinc-900" aria-label="Convites">
          {state.invites.map((invite) => (
            <li key={invite.email} className="flex items-center justify-between gap-2 px-3 py-2 text-sm">
              <span className="truncate">{invite.email}</span>
              <span className="flex items-center gap-2 text-zinc-500">
                {ROLES.find((entry) => entry.value === invite.role)?.label}
                <button type="button" aria-label={`${t("remove")} ${invite.email}`} onClick={() => removeInvite(invite.email)}>
                  <X className="size-4" aria-hidden />
                </button>
              </span>
            </li>
          ))}
        </ul>
      )}
      <StepActions onContinue={() => void goNext(send)} />
    </section>
  );
}
