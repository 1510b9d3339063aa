import { Plus, X } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { NAMED_PALETTE } from "../../shared/palette";
import { onboardingService } from "../onboardingService";
import { useOnboarding } from "../OnboardingProvider";
import { StayOnStep, StepActions, useOnboardingNavigation } from "../OnboardingLayout";
import { environmentRequest, randomStageColour } from "../environmentRequest";
import { DEFAULT_STAGES, type WizardStage } from "../wizardState";

const EMOJI = ["", "🚀", "📋", "💼", "🎯", "🛒", "📈", "🧩", "🏗️", "🎨", "📞", "⭐"];
const NAME_REQUIRED = "Digite o nome do seu ambiente de trabalho para continuar.";

function Swatches({ value, onChange, label }: { value: string; onChange: (name: string) => void; label: string }) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-wrap gap-1.5">
      {NAMED_PALETTE.map((entry) => (
        <button
          key={entry.name}
          type="button"
          role="radio"
          aria-checked={value === entry.name}
          aria-label={entry.name}
          onClick={() => onChange(entry.name)}
          style={{ backgroundColor: entry.light.accent }}
          className={`size-6 rounded-full ${value === entry.name ? "ring-2 ring-zinc-900 ring-offset-2 dark:ring-white" : ""}`}
        />
      ))}
    </div>
  );
}

export function EnvironmentStep() {
  const { t } = useTranslation();
  const { state, setFirstEnvironment } = useOnboarding();
  const { goNext } = useOnboardingNavigation();
  const environment = state.firstEnvironment;
  const nameInput = useRef<HTMLInputElement>(null);
  const [problem, setProblem] = useState<string | null>(null);

  // Without stages yet, the three usual ones are offered.
  useEffect(() => {
    if (environment.pipelines.length === 0) setFirstEnvironment({ pipelines: DEFAULT_STAGES.map((stage) => ({ ...stage })) });
    // Only when the step opens: removing every stage afterwards is the user's choice.
  }, []);

  const setStages = (pipelines: WizardStage[]) => setFirstEnvironment({ pipelines });
  const changeStage = (index: number, fields: Partial<WizardStage>) =>
    setStages(environment.pipelines.map((stage, i) => (i === index ? { ...stage, ...fields } : stage)));

  const create = async () => {
    if (environment.name.trim() === "") {
      setProblem(NAME_REQUIRED);
      nameInput.current?.focus();
      throw new StayOnStep(NAME_REQUIRED);
    }
    await onboardingService.createEnvironment(environmentRequest(environment));
  };

  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-environment">
      <h1 className="text-2xl font-semibold">Seu primeiro ambiente</h1>
      <div className="flex flex-col gap-1">
        <label htmlFor="onboarding-environment-name" className="text-sm font-medium">
          Nome do ambiente
        </label>
        <input
          id="onboarding-environment-name"
          ref={nameInput}
          value={environment.name}
          maxLength={255}
          onChange={(event) => {
            setProblem(null);
            setFirstEnvironment({ name: event.target.value });
          }}
          aria-invalid={problem ? true : undefined}
          aria-describedby={problem ? "onboarding-environment-problem" : undefined}
          className="rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
        />
        {problem && (
          <p id="onboarding-environment-problem" role="alert" className="text-xs text-red-600">
            {problem}
          </p>
        )}
      </div>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Ícone</span>
        <div role="radiogroup" aria-label="Ícone" className="flex flex-wrap gap-1">
          {EMOJI.map((emoji) => (
            <button
              key={emoji || "none"}
              type="button"
              role="radio"
              aria-checked={environment.emoji === emoji}
              aria-label={emoji || "Sem ícone"}
              onClick={() => setFirstEnvironment({ emoji })}
              className={`flex size-8 items-center justify-center rounded-md border text-lg ${environment.emoji === emoji ? "border-brand" : "border-zinc-200 dark:border-zinc-800"}`}
            >
              {emoji || <X className="size-3 text-zinc-400" aria-hidden />}
            </button>
          ))}
        </div>
      </div>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Cor</span>
        <Swatches label="Cor" value={environment.color} onChange={(color) => setFirstEnvironment({ color })} />
      </div>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">Etapas</span>
        <ol className="flex flex-col gap-2" aria-label="Etapas">
          {environment.pipelines.map((stage, index) => (
            <li key={index} className="flex flex-col gap-2 rounded-md border border-zinc-200 bg-white p-2 dark:border-zinc-800 dark:bg-zinc-900">
              <div className="flex items-center gap-2">
                <input
                  aria-label={`Etapa ${index + 1}`}
                  value={stage.name}
                  maxLength={255}
                  onChange={(event) => changeStage(index, { name: event.target.value })}
                  className="min-w-0 flex-1 rounded-md border border-zinc-300 bg-white px-2 py-1 text-sm dark:border-zinc-700 dark:bg-zinc-950"
                />
                <button type="button" aria-label={`${t("remove")} ${stage.name}`} onClick={() => setStages(environment.pipelines.filter((_, i) => i !== index))}>
                  <X className="size-4" aria-hidden />
                </button>
              </div>
              <Swatches label={`Cor da etapa ${index + 1}`} value={stage.color} onChange={(color) => changeStage(index, { color })} />
            </li>
          ))}
        </ol>
        <button
          type="button"
          onClick={() => setStages([...environment.pipelines, { name: "", color: randomStageColour(), emoji: "" }])}
          className="flex w-fit items-center gap-1 text-sm text-brand hover:underline dark:text-violet-300"
        >
          <Plus className="size-4" aria-hidden /> Adicionar etapa
        </button>
      </div>
      <StepActions onContinue={() => void goNext(create)} />
    </section>
  );
}
