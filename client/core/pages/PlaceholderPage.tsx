import { useTranslation } from "react-i18next";
import { usePageTitle } from "../frame/pageTitle";

/** Stands in for a page whose feature has not landed yet: its name and nothing else. */
export function PlaceholderPage({ titleKey }: { titleKey: string }) {
  const { t } = useTranslation();
  const title = t(titleKey);
  usePageTitle(title);
  return (
    <section data-testid="placeholder-page" data-page={titleKey} className="flex min-h-[50vh] flex-1 items-center justify-center p-8">
      <h1 className="text-lg font-medium text-zinc-500 dark:text-zinc-400">{title}</h1>
    </section>
  );
}
