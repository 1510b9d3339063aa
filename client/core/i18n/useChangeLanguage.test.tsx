import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { renderHook } from "@testing-library/react";
import { AxiosError, type AxiosResponse, type InternalAxiosRequestConfig } from "axios";
import i18next from "i18next";
import type { ReactNode } from "react";
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { workService } from "../api/workService";
import { useChangeLanguage } from "./useChangeLanguage";

beforeAll(async () => {
  await i18next.init({ lng: "pt-BR", fallbackLng: "pt-BR", resources: {} });
});
afterEach(() => localStorage.clear());

function setup(status: number) {
  const sent: InternalAxiosRequestConfig[] = [];
  workService.api.defaults.adapter = async (config) => {
    sent.push(config);
    const response: AxiosResponse = { data: {}, status, statusText: "", headers: {}, config };
    if (status >= 400) throw new AxiosError("failed", "ERR_BAD_RESPONSE", config, null, response);
    return response;
  };
  const client = new QueryClient();
  const invalidate = vi.spyOn(client, "invalidateQueries");
  const wrapper = ({ children }: { children: ReactNode }) => <QueryClientProvider client={client}>{children}</QueryClientProvider>;
  const { result } = renderHook(() => useChangeLanguage(), { wrapper });
  return { change: result.current, client, invalidate, sent };
}

describe("changing the language", () => {
  it.each([
    ["the service accepts", 200],
    ["the service fails", 500],
  ])("switches at once, stores it, tells the service and refreshes the server language when %s", async (_label, status) => {
    const { change, client, invalidate, sent } = setup(status);
    const done = change("en");
    if (status >= 400) await expect(done).rejects.toBeInstanceOf(AxiosError);
    else await done;
    expect(i18next.language).toBe("en");
    expect(localStorage.getItem("preferredLanguage")).toBe("en");
    expect(client.getQueryData(["lang"])).toBe("en");
    expect(sent.map((c) => [c.method, c.url, c.data])).toEqual([["post", "/user-language", '{"language":"en"}']]);
    expect(invalidate).toHaveBeenCalledWith({ queryKey: ["lang"] });
  });
});
