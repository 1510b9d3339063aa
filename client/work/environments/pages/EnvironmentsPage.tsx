import { useTranslation } from "react-i18next";
import { usePageTitle } from "../../../core/frame/pageTitle";
import { EnvironmentTree } from "../tree/EnvironmentTree";

/** The enterprise's environments and folders (route `settings`): the sidebar's tree, at page size. */
export function EnvironmentsPage() {
  const { t } = useTranslation();
  usePageTitle(t("environment_tree.page_title"));
  return (
    <div className="mx-auto flex h-full w-full max-w-3xl flex-col gap-3 p-6" data-testid="environments-page">
      <header>
        <h1 className="text-xl font-semibold">{t("environment_tree.page_title")}</h1>
        <p className="text-sm text-zinc-500">{t("environment_tree.page_description")}</p>
      </header>
      <EnvironmentTree variant="page" />
    </div>
  );
}

export default EnvironmentsPage;
