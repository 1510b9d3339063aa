import { lazy, Suspense, useEffect } from "react";
import { useTranslation } from "react-i18next";
import { useSearchParams } from "react-router";
import { usePageTitle } from "../../frame/pageTitle";
import { PROFILE_TABS, profileTab, type ProfileTab } from "../profileTabs";
import { AffiliatesTab } from "./AffiliatesTab";
import { InformationTab } from "./InformationTab";
import { LanguageTab } from "./LanguageTab";
import { SecurityTab } from "./SecurityTab";

const NotificationPreferencesTab = lazy(() => import("../../../notifications/preferences/NotificationPreferencesTab"));

const TAB_LABELS: Record<ProfileTab, string> = {
  information: "profile_tab_information",
  security: "profile_tab_security",
  language: "profile_tab_language",
  notifications: "profile_tab_notifications",
  affiliates: "profile_tab_affiliates",
};

/** `/c/<uuid>/profile/profile-user`: the user's own account, one tab at a time. */
export function ProfileUserPage() {
  const { t } = useTranslation();
  const [params, setParams] = useSearchParams();
  const raw = params.get("tab");
  const tab = profileTab(raw);
  usePageTitle(t("page_profile_user"));

  // An unknown or old tab name is rewritten in place.
  useEffect(() => {
    if (raw !== tab) {
      setParams(
        (current) => {
          const next = new URLSearchParams(current);
          next.set("tab", tab);
          return next;
        },
        { replace: true },
      );
    }
  }, [raw, tab, setParams]);

  const choose = (next: ProfileTab) =>
    setParams(
      (current) => {
        const updated = new URLSearchParams(current);
        updated.set("tab", next);
        return updated;
      },
      { replace: true },
    );

  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6 p-6">
      <h1 className="text-xl font-semibold">{t("page_profile_user")}</h1>
      <div role="tablist" aria-label={t("page_profile_user")} className="flex flex-wrap gap-1 border-b border-zinc-200 dark:border-zinc-800">
        {PROFILE_TABS.map((name) => (
          <button
            key={name}
            role="tab"
            type="button"
            aria-selected={tab === name}
            onClick={() => choose(name)}
            className={`-mb-px border-b-2 px-3 py-2 text-sm ${tab === name ? "border-brand font-medium text-brand dark:text-violet-200" : "border-transparent text-zinc-600 hover:text-zinc-900 dark:text-zinc-400"}`}
          >
            {t(TAB_LABELS[name])}
          </button>
        ))}
      </div>
      <div role="tabpanel">
        {tab === "information" && <InformationTab />}
        {tab === "security" && <SecurityTab />}
        {tab === "language" && <LanguageTab />}
        {tab === "notifications" && (
          <Suspense fallback={null}>
            <NotificationPreferencesTab />
          </Suspense>
        )}
        {tab === "affiliates" && <AffiliatesTab />}
      </div>
    </div>
  );
}
