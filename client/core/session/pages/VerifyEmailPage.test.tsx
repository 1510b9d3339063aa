import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { Toaster } from "sonner";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered, fakeAuth } from "../../../enterprise/testHarness";
import { InLanguage } from "../../../shared/translationHarness";
import { workService } from "../../api/workService";
import { AuthContext } from "../../holders/AuthProvider";
import { VerifyEmailPage } from "./VerifyEmailPage";

const auth = fakeAuth({ id: 1, name: "Nova", email: "nova@zibo.test", email_verified_at: null });

afterEach(() => vi.restoreAllMocks());

describe("the verification code page", () => {
  it("takes a wrong code's message away once the right code verifies", async () => {
    vi.spyOn(workService, "get").mockImplementation(async () => ({ data: { user: auth.user } }) as never);
    vi.spyOn(workService, "post").mockImplementation(async (_path: string, body?: unknown) => {
      if ((body as { code?: string }).code === "111111") throw answered(422, { error: "Código inválido ou expirado." });
      return { data: { user: { ...auth.user, email_verified_at: "2027-01-03 10:00:00" } } } as never;
    });
    render(
      <InLanguage language="pt-BR">
        <AuthContext.Provider value={auth}>
          <MemoryRouter initialEntries={["/verify-email"]}>
            <VerifyEmailPage />
            <Toaster />
          </MemoryRouter>
        </AuthContext.Provider>
      </InLanguage>,
    );
    const field = await screen.findByLabelText("Código de verificação");
    fireEvent.change(field, { target: { value: "111111" } });
    expect(await screen.findByText("Código inválido ou expirado.")).toBeInTheDocument();
    await act(async () => void fireEvent.change(field, { target: { value: "222222" } }));
    await waitFor(() => expect(screen.queryByText("Código inválido ou expirado.")).toBeNull());
  });
});
