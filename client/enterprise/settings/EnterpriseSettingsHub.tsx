import { ChevronRight } from "lucide-react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useRole } from "../../core/session/useRole";

// Each shortcut's name and description are the translations `enterprise_settings_hub.<key>` and `….<key>_description`.
const SHORTCUTS = [
  { page: "workspace", key: "workspace", ownersOnly: true },
  { page: "members", key: "members", ownersOnly: false },
  { page: "zibo-connect", key: "zibo_connect", ownersOnly: false },
  { page: "forms", key: "forms", ownersOnly: false },
  { page: "imports", key: "imports", ownersOnly: false },
  { page: "exports", key: "exports", ownersOnly: false },
  { page: "webhooks", key: "webhooks", ownersOnly: false },
];

/** `profile/profile-enterprise/information`: the enterprise settings and shortcuts to each part. */
export function EnterpriseSettingsHub() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const { isOwner } = useRole();
  const title = t("enterprise_settings_hub.title", "Informações da empresa");
  usePageTitle(title);
  return (
    <div className="flex flex-col gap-6" data-testid="enterprise-settings-hub">
      <h1 className="text-xl font-semibold">{title}</h1>
      <section className="flex flex-col gap-3">
        <div>
          <h2 className="font-medium">{t("explore_text")}</h2>
          <p className="text-sm text-zinc-500">{t("enterprise_settings_hub.explore_description", "Atalhos para outras seções")}</p>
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
                  <span className="text-sm font-medium">{t(`enterprise_settings_hub.${shortcut.key}`)}</span>
                  <span className="text-xs text-zinc-500">{t(`enterprise_settings_hub.${shortcut.key}_description`)}</span>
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
