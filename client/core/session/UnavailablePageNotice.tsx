import { useNavigate } from "react-router";

/** Covers the window when a link led to an enterprise page the user cannot open. */
export function UnavailablePageNotice({ target, onDone }: { target: string; onDone: () => void }) {
  const navigate = useNavigate();
  return (
    <div role="alertdialog" aria-modal="true" aria-labelledby="unavailable-title" data-testid="unavailable-page-notice" className="fixed inset-0 z-[60] flex flex-col items-center justify-center gap-3 bg-white p-8 text-center dark:bg-zinc-950">
      <h1 id="unavailable-title" className="text-xl font-semibold">
        Esta página não está disponível
      </h1>
      <p className="text-sm text-zinc-600 dark:text-zinc-400">Você não tem acesso a este link ou ele não funciona.</p>
      <button
        type="button"
        className="mt-2 rounded-md bg-brand px-4 py-2 text-sm font-medium text-white hover:opacity-90"
        onClick={() => {
          onDone();
          navigate(target, { replace: true });
        }}
      >
        Voltar
      </button>
    </div>
  );
}
