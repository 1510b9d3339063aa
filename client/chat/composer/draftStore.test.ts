import { afterEach, describe, expect, it, vi } from "vitest";
import { DraftAutosave, draftKey, draftStore, DRAFTS_UPDATED_EVENT } from "./draftStore";

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

describe("the draft store", () => {
  it("keeps a draft per enterprise and chat, and lists only the enterprise's drafts with text", () => {
    draftStore.write(5, 9, "oi");
    draftStore.write(5, 12, "tchau");
    draftStore.write(6, 9, "outra empresa");
    localStorage.setItem(draftKey(5, 13), "   ");
    expect(localStorage.getItem("chat-draft-5-9")).toBe("oi");
    expect(draftStore.list(5).sort((a, b) => a.chatId.localeCompare(b.chatId))).toEqual([
      { chatId: "12", text: "tchau" },
      { chatId: "9", text: "oi" },
    ]);
    expect(draftStore.list(5, 12)).toEqual([{ chatId: "12", text: "tchau" }]);
  });

  it("removes the key for an empty text and tells the window when drafts change", () => {
    const heard = vi.fn();
    window.addEventListener(DRAFTS_UPDATED_EVENT, heard);
    draftStore.write(5, 9, "oi");
    draftStore.write(5, 9, "oi");
    draftStore.write(5, 9, "  ");
    draftStore.remove(5, 9);
    window.removeEventListener(DRAFTS_UPDATED_EVENT, heard);
    expect(localStorage.getItem("chat-draft-5-9")).toBeNull();
    expect(heard).toHaveBeenCalledTimes(2);
  });
});

describe("saving while typing", () => {
  it("saves once, 300 ms after the last keystroke, or at once when flushed", () => {
    vi.useFakeTimers();
    const save = vi.fn();
    const autosave = new DraftAutosave(save);
    autosave.change("o");
    vi.advanceTimersByTime(200);
    autosave.change("oi");
    vi.advanceTimersByTime(299);
    expect(save).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(save).toHaveBeenCalledExactlyOnceWith("oi");

    autosave.change("oi!");
    autosave.flush();
    expect(save).toHaveBeenLastCalledWith("oi!");
    autosave.change("descartado");
    autosave.cancel();
    vi.advanceTimersByTime(1_000);
    expect(save).toHaveBeenCalledTimes(2);
  });
});
