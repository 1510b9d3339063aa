import { act, render, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useAdminAuth } from "./AdminAuthProvider";
import { useAuth } from "./AuthProvider";
import { useChat } from "../../chat/registry/ChatProvider";
import { useConnectivity } from "./ConnectivityProvider";
import { DialogProvider, useDialog } from "./DialogProvider";
import { useEnterpriseContext } from "./EnterpriseProvider";
import { useEnvironment } from "./EnvironmentProvider";
import { FolderProvider, useFolder } from "./FolderProvider";
import { useEnterprisePreferences, useSelectedCard, useTaskDetails } from "./FrameHolders";
import { useLanguage } from "./LanguageProvider";
import { useNotificationUser } from "./NotificationUserProvider";
import { useEnterprise } from "./SharedStateProvider";

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe("a holder read outside its provider", () => {
  it.each<[string, () => unknown, string]>([
    ["useAuth", useAuth, "useAuth must be used within an AuthProvider"],
    ["useEnterprise", useEnterprise, "useEnterprise must be used within a SharedStateProvider"],
    ["useEnterpriseContext", useEnterpriseContext, "useEnterpriseContext must be used within an EnterpriseProvider"],
    ["useConnectivity", useConnectivity, "useConnectivity must be used within a ConnectivityProvider"],
    ["useDialog", useDialog, "useDialog must be used within a DialogProvider"],
    ["useAdminAuth", useAdminAuth, "useAdminAuth must be used within an AdminAuthProvider"],
    ["useChat", useChat, "useChat must be used within a ChatProvider"],
    ["useNotificationUser", useNotificationUser, "useNotificationUser must be used within a NotificationUserProvider"],
    ["useLanguage", useLanguage, "useLanguage must be used within a LanguageProvider"],
    ["useFolder", useFolder, "useFolder must be used within a FolderProvider"],
    ["useEnvironment", useEnvironment, "useEnvironment must be used within an EnvironmentProvider"],
    ["useSelectedCard", useSelectedCard, "useSelectedCard must be used within a SelectedCardProvider"],
    ["useEnterprisePreferences", useEnterprisePreferences, "useEnterprisePreferences must be used within an EnterprisePreferencesProvider"],
    ["useTaskDetails", useTaskDetails, "useTaskDetails must be used within a TaskDetailsProvider"],
  ])("%s fails at once with its message", (_name, hook, message) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    function Reader() {
      hook();
      return null;
    }
    expect(() => render(<Reader />)).toThrow(message);
  });
});

describe("dialogs", () => {
  it("closing runs the callback first, while the dialog is still the active one", () => {
    const wrapper = ({ children }: { children: ReactNode }) => <DialogProvider>{children}</DialogProvider>;
    const { result } = renderHook(() => useDialog(), { wrapper });
    act(() => result.current.openDialog("create-task"));
    expect(result.current.activeDialog).toBe("create-task");
    const seen: Array<string | null> = [];
    act(() => result.current.closeDialog(() => seen.push(result.current.activeDialog)));
    expect(seen).toEqual(["create-task"]);
    expect(result.current.activeDialog).toBeNull();
  });
});

describe("folder holder", () => {
  const wrapper = ({ children }: { children: ReactNode }) => <FolderProvider>{children}</FolderProvider>;

  it("starts from the stored folder and ignores garbage", () => {
    localStorage.setItem("selectedFolder", "undefined");
    expect(renderHook(() => useFolder(), { wrapper }).result.current.folder).toBeNull();
    localStorage.setItem("selectedFolder", JSON.stringify({ id: 4, name: "Vendas" }));
    expect(renderHook(() => useFolder(), { wrapper }).result.current.folder).toEqual({ id: 4, name: "Vendas" });
  });

  it("stores the chosen folder and patches its name and emoji", () => {
    const { result } = renderHook(() => useFolder(), { wrapper });
    act(() => result.current.handleFolderChange({ id: 9, name: "Projetos", emoji: "📁" }));
    act(() => result.current.updateFolderData({ emoji: "🚀" }));
    act(() => result.current.updateFolderData({ name: "Obras" }));
    const expected = { id: 9, name: "Obras", emoji: "🚀" };
    expect(result.current.folder).toEqual(expected);
    expect(JSON.parse(localStorage.getItem("selectedFolder") ?? "null")).toEqual(expected);
  });
});
