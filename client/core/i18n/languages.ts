export const SUPPORTED_LANGUAGES = ["pt-BR", "en"] as const;
export type LanguageCode = (typeof SUPPORTED_LANGUAGES)[number];
export const DEFAULT_LANGUAGE: LanguageCode = "pt-BR";
export const LANGUAGE_STORAGE_KEY = "preferredLanguage";

/** The language code requests carry: "en" for any English variant, else Portuguese. */
export function requestLanguage(current: string | null | undefined): LanguageCode {
  return /^en/i.test(current ?? "") ? "en" : "pt-BR";
}

/** The language the service reports for the user, when it reports one. */
export function serverLanguageCode(message: unknown): string | null {
  return typeof message === "string" && message.trim() !== "" ? message.trim() : null;
}
