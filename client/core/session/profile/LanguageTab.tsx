import i18next from "i18next";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { requestLanguage } from "../../i18n/languages";
import { useChangeLanguage } from "../../i18n/useChangeLanguage";
import { PrimaryButton } from "../pages/formParts";

const LANGUAGES = [
  ["pt-BR", "Português (Brasil)"],
  ["en", "English"],
] as const;

export function LanguageTab() {
  const { t } = useTranslation();
  const changeLanguage = useChangeLanguage();
  const [choice, setChoice] = useState<string>(() => requestLanguage(i18next.language));
  // After the change, in the language just chosen: `t` still speaks the one it was rendered in.
  const save = async () => {
    try {
      await changeLanguage(choice);
      toast.success(i18next.t("language_changed_successfully"));
    } catch {
      toast.error(i18next.t("language_change_failed"));
    }
  };
  return (
    <div className="flex max-w-sm flex-col gap-4">
      <label className="flex flex-col gap-1 text-sm font-medium">
        {t("profile_tab_language")}
        <select value={choice} onChange={(event) => setChoice(event.target.value)} className="rounded-md border border-zinc-300 bg-white px-3 py-2 dark:border-zinc-700 dark:bg-zinc-950">
          {LANGUAGES.map(([code, label]) => (
            <option key={code} value={code}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <PrimaryButton type="button" onClick={() => void save()}>
        {t("save")}
      </PrimaryButton>
    </div>
  );
}
