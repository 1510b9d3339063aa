import { act, fireEvent, render, renderHook } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { useSidebar } from "./useSidebar";

afterEach(() => {
  localStorage.clear();
  document.cookie = "sidebar_state=; path=/; max-age=0";
});

describe("sidebar toggle", () => {
  it("starts collapsed from storage and writes every change to storage and cookie", () => {
    localStorage.setItem("sidebar_state", "false");
    const { result } = renderHook(() => useSidebar());
    expect(result.current.open).toBe(false);
    act(() => result.current.toggle());
    expect(result.current.open).toBe(true);
    expect(localStorage.getItem("sidebar_state")).toBe("true");
    expect(document.cookie).toContain("sidebar_state=true");
  });

  it("toggles on Ctrl+B but not while typing in a message box", () => {
    const { result } = renderHook(() => useSidebar());
    const view = render(<textarea aria-label="mensagem" />);
    fireEvent.keyDown(view.getByLabelText("mensagem"), { key: "b", ctrlKey: true });
    expect(result.current.open).toBe(true);
    fireEvent.keyDown(document.body, { key: "b", ctrlKey: true });
    expect(result.current.open).toBe(false);
  });
});
