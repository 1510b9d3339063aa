import i18next, { type i18n } from "i18next";
import LanguageDetector from "i18next-browser-languagedetector";
import HttpBackend from "i18next-http-backend";
import { initReactI18next } from "react-i18next";
import { announceLanguage } from "../desktop/desktop";
import { DEFAULT_LANGUAGE, LANGUAGE_STORAGE_KEY, SUPPORTED_LANGUAGES } from "./languages";

/**
 * Translations come from /locales/<code>/translation.json of the bundle. A key missing in English
 * shows the Portuguese text; rendering waits for the files behind the splash screen.
 */
export function initI18n(instance: i18n = i18next): Promise<unknown> {
  followLanguageInShell(instance);
  return instance
    .use(HttpBackend)
    .use(LanguageDetector)
    .use(initReactI18next)
    .init({
      supportedLngs: [...SUPPORTED_LANGUAGES],
      fallbackLng: DEFAULT_LANGUAGE,
      load: "currentOnly",
      debug: false,
      backend: { loadPath: "/locales/{{lng}}/translation.json" },
      detection: {
        order: ["localStorage", "cookie", "htmlTag", "path", "subdomain"],
        lookupLocalStorage: LANGUAGE_STORAGE_KEY,
        caches: ["localStorage"],
      },
      // React renders texts as text, so nothing needs escaping here.
      interpolation: { escapeValue: false },
      react: { useSuspense: true },
    });
}

/** The desktop shell's own texts follow the interface language: at start and on every change. */
export function followLanguageInShell(instance: i18n): void {
  instance.on("languageChanged", (code: string) => void announceLanguage(code));
}
