import { useQueryClient } from "@tanstack/react-query";
import i18next from "i18next";
import { useCallback } from "react";
import { workService } from "../api/workService";
import { writeText } from "../storage";
import { LANG_QUERY_KEY } from "../holders/LanguageProvider";
import { LANGUAGE_STORAGE_KEY } from "./languages";

/** Switches the interface language at once and remembers it on this device. */
export async function switchLanguageLocally(code: string): Promise<void> {
  writeText("local", LANGUAGE_STORAGE_KEY, code);
  await i18next.changeLanguage(code);
}

/** The profile's language change: local switch, then the service, then a fresh server language. */
export function useChangeLanguage(): (code: string) => Promise<void> {
  const queryClient = useQueryClient();
  return useCallback(
    async (code: string) => {
      await switchLanguageLocally(code);
      queryClient.setQueryData(LANG_QUERY_KEY, code);
      try {
        await workService.post("/user-language", { language: code });
      } finally {
        void queryClient.invalidateQueries({ queryKey: LANG_QUERY_KEY });
      }
    },
    [queryClient],
  );
}
