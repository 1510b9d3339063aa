import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { AxiosResponse } from "axios";
import i18next from "i18next";
import { initReactI18next } from "react-i18next";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { workService } from "../../api/workService";
import { LanguageTab } from "./LanguageTab";

const toast = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock("sonner", () => ({ toast }));

beforeAll(async () => {
  await i18next.use(initReactI18next).init({
    lng: "pt-BR",
    fallbackLng: "pt-BR",
    resources: {
      "pt-BR": { translation: { language_changed_successfully: "Idioma alterado com sucesso!", save: "Salvar" } },
      en: { translation: { language_changed_successfully: "Language changed successfully!", save: "Save" } },
    },
  });
});

describe("the profile's language tab", () => {
  it("confirms the change in the language just chosen", async () => {
    workService.api.defaults.adapter = async (config) => ({ data: {}, status: 200, statusText: "", headers: {}, config }) as AxiosResponse;
    render(
      <QueryClientProvider client={new QueryClient()}>
        <LanguageTab />
      </QueryClientProvider>,
    );
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "en" } });
    fireEvent.click(screen.getByRole("button", { name: "Salvar" }));
    await waitFor(() => expect(toast.success).toHaveBeenCalledWith("Language changed successfully!"));
  });
});
