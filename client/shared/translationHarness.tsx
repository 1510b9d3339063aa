import i18next, { type i18n } from "i18next";
import type { ReactNode } from "react";
import { I18nextProvider } from "react-i18next";
import type { LanguageCode } from "../core/i18n/languages";
import en from "./locales/en/translation.json";
import ptBR from "./locales/pt-BR/translation.json";

/**
 * The real translation files in one language, ready at once, for tests: unit tests read plural
 * forms and interpolations as the app shows them instead of the keys' default texts.
 */
export function translationsIn(language: LanguageCode): i18n {
  const instance = i18next.createInstance();
  void instance.init({
    lng: language,
    fallbackLng: "pt-BR",
    resources: { "pt-BR": { translation: ptBR }, en: { translation: en } },
    initAsync: false,
    interpolation: { escapeValue: false },
    react: { useSuspense: false },
  });
  return instance;
}

const shared = new Map<LanguageCode, i18n>();

/** Pages rendered in one language of the real translation files. */
export function InLanguage({ language, children }: { language: LanguageCode; children: ReactNode }) {
  if (!shared.has(language)) shared.set(language, translationsIn(language));
  return <I18nextProvider i18n={shared.get(language)!}>{children}</I18nextProvider>;
}
