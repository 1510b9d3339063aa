import { useQuery } from "@tanstack/react-query";
import i18next from "i18next";
import { useMemo, type ReactNode } from "react";
import { useLocation } from "react-router";
import { workService } from "../api/workService";
import { Splash } from "../frame/Splash";
import { createHolder } from "../holder";
import { DEFAULT_LANGUAGE, LANGUAGE_STORAGE_KEY, serverLanguageCode } from "../i18n/languages";
import { readText, writeText } from "../storage";
import { useAuth } from "./AuthProvider";
import { useEnterpriseContext } from "./EnterpriseProvider";
import { enterpriseSegment } from "./enterpriseState";

interface Language {
  /** The user's language as the service knows it, once loaded. */
  langUser: string | null;
}

const [LanguageContext, useLanguage] = createHolder<Language>("useLanguage must be used within a LanguageProvider");
export { useLanguage };

export const LANG_QUERY_KEY = ["lang"] as const;

async function fetchServerLanguage(): Promise<string> {
  try {
    const { data } = await workService.get<{ message?: unknown }>("/user-language");
    const code = serverLanguageCode(data?.message);
    if (code) {
      await i18next.changeLanguage(code);
      writeText("local", LANGUAGE_STORAGE_KEY, code);
      return code;
    }
  } catch {
    // Fall through to the language already in use.
  }
  return i18next.language || readText("local", LANGUAGE_STORAGE_KEY) || DEFAULT_LANGUAGE;
}

/** Applies the signed-in user's language from the service; the splash covers the first load. */
export function LanguageProvider({ children }: { children: ReactNode }) {
  const { isAuthenticated } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { pathname } = useLocation();
  const enabled = isAuthenticated && (enterpriseSegment(pathname) === null || enterprise !== null);

  const query = useQuery({
    queryKey: LANG_QUERY_KEY,
    queryFn: fetchServerLanguage,
    enabled,
    staleTime: 5 * 60 * 1000,
    refetchInterval: 240 * 1000,
    refetchIntervalInBackground: false,
    refetchOnWindowFocus: false,
  });

  const value = useMemo(() => ({ langUser: query.data ?? null }), [query.data]);
  return (
    <LanguageContext.Provider value={value}>
      {children}
      {enabled && query.isLoading && <Splash />}
    </LanguageContext.Provider>
  );
}
