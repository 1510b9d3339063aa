import { useNavigate } from "react-router";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { writeText } from "../../core/storage";
import { useOnboarding } from "../OnboardingProvider";
import { StepActions } from "../OnboardingLayout";

import { CELEBRATE_KEY } from "../celebrate";

const TIPS = [
  "Crie cartões em cada etapa e arraste-os conforme o trabalho avança.",
  "Use o chat para conversar com o time sem sair do Zibo.",
  "Convide mais pessoas a qualquer momento nas configurações da empresa.",
];

export function TipsStep() {
  const navigate = useNavigate();
  const { enterprise } = useEnterpriseContext();
  const { complete } = useOnboarding();

  const finish = () => {
    complete();
    writeText("session", CELEBRATE_KEY, "true");
    navigate(enterprise ? `/c/${encodeURIComponent(enterprise.uuid)}` : "/");
  };

  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-tips">
      <h1 className="text-2xl font-semibold">Tudo pronto!</h1>
      <ul className="flex list-disc flex-col gap-2 pl-5 text-sm text-zinc-700 dark:text-zinc-300">
        {TIPS.map((tip) => (
          <li key={tip}>{tip}</li>
        ))}
      </ul>
      <StepActions onContinue={finish} continueLabel="Ir para o Zibo" />
    </section>
  );
}
