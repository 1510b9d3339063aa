import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { usePageTitle } from "../frame/pageTitle";

export function NotFoundPage() {
  const { t } = useTranslation();
  const { enterprise } = useEnterpriseContext();
  usePageTitle("404");
  const home = enterprise?.uuid ? `/c/${enterprise.uuid}` : "/";
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-3 p-8 text-center">
      <p className="text-6xl font-bold text-brand dark:text-violet-300">404</p>
      <h1 className="text-2xl font-semibold">{t("page_not_found")}</h1>
      <p className="max-w-md text-zinc-600 dark:text-zinc-400">
        {t("page_not_found_text", "Sorry, we couldn't find the page you're looking for.")}
      </p>
      <Link to={home} className="mt-4 rounded-md bg-brand px-4 py-2 text-sm font-medium text-white hover:opacity-90">
        {t("go_back_home", "Go back to home page")}
      </Link>
    </main>
  );
}
