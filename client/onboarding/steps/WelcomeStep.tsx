import { LayoutGrid, SquareKanban, Users } from "lucide-react";
import { useOnboardingNavigation } from "../OnboardingLayout";

const TILES = [
  { icon: LayoutGrid, title: "Ambientes para tudo" },
  { icon: SquareKanban, title: "Organize no estilo Kanban" },
  { icon: Users, title: "Trabalhe junto com seu time" },
];

export function WelcomeStep() {
  const { goNext, isNavigating } = useOnboardingNavigation();
  return (
    <section className="flex flex-col gap-6" data-testid="onboarding-welcome">
      <span className="w-fit rounded-full bg-violet-100 px-3 py-1 text-xs font-medium text-brand dark:bg-violet-950 dark:text-violet-200">Menos de 2 minutos</span>
      <h1 className="text-2xl font-semibold">Boas-vindas ao Zibo</h1>
      <ul className="grid gap-3 sm:grid-cols-3">
        {TILES.map(({ icon: Icon, title }) => (
          <li key={title} className="flex flex-col gap-2 rounded-lg border border-zinc-200 bg-white p-4 dark:border-zinc-800 dark:bg-zinc-900">
            <Icon className="size-5 text-brand" aria-hidden />
            <span className="text-sm font-medium">{title}</span>
          </li>
        ))}
      </ul>
      <p className="text-sm text-zinc-600 dark:text-zinc-400">Nada aqui é definitivo — você pode ajustar tudo depois.</p>
      <button
        type="button"
        onClick={() => void goNext()}
        disabled={isNavigating}
        className="w-fit rounded-md bg-brand px-5 py-2 text-sm font-medium text-white hover:opacity-90 disabled:opacity-60"
      >
        Começar agora
      </button>
    </section>
  );
}
