import { useEffect, useMemo, useRef, type RefObject } from "react";
import type { MentionTextareaHandle } from "../../shared/mentions/MentionTextarea";
import { DraftAutosave, draftStore } from "./draftStore";

/**
 * A chat's draft in the composer: put into the input when the chat opens, saved 300 ms after
 * typing stops and at once whenever the chat closes or the page is hidden (so a reload or a
 * closed window keeps the last keystrokes), and dropped once the message is handed over.
 */
export function useDraft(enterpriseId: number | null, chatId: number | string, input: RefObject<MentionTextareaHandle | null>) {
  const autosave = useMemo(
    () => new DraftAutosave((text) => enterpriseId !== null && draftStore.write(enterpriseId, chatId, text)),
    [enterpriseId, chatId],
  );
  // Values set from here (a draft opened, the input cleared after a send) are not the user typing.
  const settingValue = useRef(false);
  const setInputValue = (text: string) => {
    settingValue.current = true;
    try {
      input.current?.setValue(text);
    } finally {
      settingValue.current = false;
    }
  };

  useEffect(() => {
    const text = enterpriseId === null ? "" : draftStore.read(enterpriseId, chatId);
    if (text !== "") {
      setInputValue(text);
      input.current?.focus();
    }
    // Read once per chat: later changes come from the input itself.
  }, [enterpriseId, chatId]);

  useEffect(() => {
    const flush = () => autosave.flush();
    const onVisibility = () => document.visibilityState === "hidden" && flush();
    window.addEventListener("pagehide", flush);
    window.addEventListener("beforeunload", flush);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      window.removeEventListener("pagehide", flush);
      window.removeEventListener("beforeunload", flush);
      document.removeEventListener("visibilitychange", onVisibility);
      flush();
    };
  }, [autosave]);

  return {
    /** The input changed; true when the user did it (not a value set from here). */
    changed(text: string): boolean {
      autosave.change(text);
      return !settingValue.current;
    },
    /** The message went: the input is emptied and the draft removed. */
    sent() {
      setInputValue("");
      autosave.cancel();
      if (enterpriseId !== null) draftStore.remove(enterpriseId, chatId);
    },
  };
}
