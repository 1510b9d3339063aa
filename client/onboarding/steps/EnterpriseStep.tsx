import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { EnterpriseAvatar } from "../../enterprise/components/EnterpriseAvatar";
import { avatarProblem } from "../../enterprise/avatarRules";
import { onboardingService } from "../onboardingService";
import { useOnboarding } from "../OnboardingProvider";
import { StepActions, useOnboardingNavigation } from "../OnboardingLayout";

export function EnterpriseStep() {
  const { t } = useTranslation();
  const { state, setEnterprise, setAutoAcceptedConnection } = useOnboarding();
  const { applyEnterpriseState } = useEnterpriseContext();
  const { goNext } = useOnboardingNavigation();
  const [name, setName] = useState(state.enterprise.name);
  const [photo, setPhoto] = useState<File | null>(null);
  const [preview, setPreview] = useState<string | null>(null);
  const individual = state.usageType === "individual";

  // The chosen file is previewed from memory; only the service's address is ever stored.
  useEffect(() => {
    if (!photo) return setPreview(null);
    const address = URL.createObjectURL(photo);
    setPreview(address);
    return () => URL.revokeObjectURL(address);
  }, [photo]);

  const choose = (file: File | undefined) => {
    if (!file) return;
    const problem = avatarProblem(file);
    if (problem) return void toast.error(t(problem));
    setPhoto(file);
  };

  const save = async () => {
    const answer = await onboardingService.saveEnterprise({ name: name.trim(), photo });
    const saved = answer.enterprise;
    if (saved?.uuid) {
      setEnterprise({ name: saved.name ?? name.trim(), uuid: saved.uuid, avatarPreview: saved.photo ?? "" });
      applyEnterpriseState(saved);
    }
    setAutoAcceptedConnection(answer.auto_accepted_connection ?? null);
  };

  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-enterprise">
      <h1 className="text-2xl font-semibold">{individual ? "Seu espaço de trabalho" : "Sua empresa"}</h1>
      <div className="flex items-center gap-4">
        <EnterpriseAvatar name={name || "?"} photo={preview ?? state.enterprise.avatarPreview} size={64} />
        <div className="flex flex-col gap-1">
          <label className="w-fit cursor-pointer rounded-md border border-zinc-300 px-3 py-1.5 text-sm dark:border-zinc-700">
            {individual ? "Escolher foto" : "Escolher logo"}
            <input type="file" accept="image/png,image/jpeg,image/gif,image/webp" className="sr-only" onChange={(event) => choose(event.target.files?.[0])} />
          </label>
          <span className="text-xs text-zinc-500">PNG, JPG ou GIF · máx. 2MB</span>
        </div>
      </div>
      <div className="flex flex-col gap-1">
        <label htmlFor="onboarding-enterprise-name" className="text-sm font-medium">
          {individual ? "Nome do espaço de trabalho" : "Nome da empresa"}
        </label>
        <input
          id="onboarding-enterprise-name"
          value={name}
          maxLength={255}
          onChange={(event) => setName(event.target.value)}
          onBlur={() => setEnterprise({ name })}
          className="rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
        />
      </div>
      <StepActions onContinue={() => void goNext(save)} continueDisabled={name.trim() === ""} />
    </section>
  );
}
