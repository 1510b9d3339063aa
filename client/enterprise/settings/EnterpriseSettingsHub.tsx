import { ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useRole } from "../../core/session/useRole";

const SHORTCUTS = [
  { page: "workspace", name: "Espaço de trabalho", description: "Nome, descrição e marca visual", ownersOnly: true },
  { page: "members", name: "Membros do time", description: "Convide e gerencie permissões", ownersOnly: false },
  { page: "zibo-connect", name: "Zibo Connect", description: "Conecte-se com outras empresas", ownersOnly: false },
  { page: "forms", name: "Formulários", description: "Captação pública de leads", ownersOnly: false },
  { page: "imports", name: "Importações", description: "Traga dados de outras ferramentas", ownersOnly: false },
  { page: "exports", name: "Exportações", description: "Baixe ambientes em planilha", ownersOnly: false },
  { page: "webhooks", name: "Webhooks", description: "Gerencie os webhooks dos canais da empresa", ownersOnly: false },
];

/** `profile/profile-enterprise/information`: the enterprise settings and shortcuts to each part. */
export function EnterpriseSettingsHub() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { isOwner } = useRole();
  usePageTitle("Informações da empresa");
  return (
    <div className="flex flex-col gap-6" data-testid="enterprise-settings-hub">
      <h1 className="text-xl font-semibold">Informações da empresa</h1>
      <section className="flex flex-col gap-3">
        <div>
          <h2 className="font-medium">{t("explore_text")}</h2>
          <p className="text-sm text-zinc-500">Atalhos para outras seções</p>
        </div>
        <ul className="grid gap-2 sm:grid-cols-2">
          {SHORTCUTS.filter((shortcut) => !shortcut.ownersOnly || isOwner).map((shortcut) => (
            <li key={shortcut.page}>
              <button
                type="button"
                onClick={() => navigate(`../${shortcut.page}`, { relative: "path", replace: true })}
                className="flex w-full items-center gap-3 rounded-lg border border-zinc-200 p-3 text-left hover:border-brand dark:border-zinc-800"
              >
                <span className="flex flex-1 flex-col">
                  <span className="text-sm font-medium">{shortcut.name}</span>
                  <span className="text-xs text-zinc-500">{shortcut.description}</span>
                </span>
                <ChevronRight className="size-4 text-zinc-400" aria-hidden />
              </button>
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
