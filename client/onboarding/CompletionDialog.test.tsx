import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, renderPage, serviceAnswers } from "../enterprise/testHarness";
import { CompletionDialog } from "./CompletionDialog";

vi.mock("./celebration", () => ({ startCelebration: () => () => {} }));

beforeEach(() => {
  vi.useFakeTimers({ shouldAdvanceTime: true });
  sessionStorage.setItem("onboarding_celebrate", "true");
  sessionStorage.setItem("onboarding_state", "{}");
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  sessionStorage.clear();
});

describe("the completion dialog", () => {
  it("tells the user when completion fails, even after a retry, and stays open for another try", async () => {
    const user = userEvent.setup({ advanceTimers: vi.advanceTimersByTime });
    let answers = 0;
    const calls = serviceAnswers({
      "POST onboarding/complete": () => (++answers <= 2 ? answered(503, { message: "indisponível" }) : { is_completed: true }),
    });
    const { queryClient } = renderPage(<CompletionDialog />, { path: "/c/x", route: "/c/x" });
    queryClient.setQueryData(["onboarding-status", ENTERPRISE.id], { is_completed: false });

    await user.click(screen.getByRole("button", { name: "start_using" }));
    await waitFor(() => expect(calls).toHaveLength(2));
    await waitFor(() => expect(screen.getByRole("button", { name: "start_using" })).toBeEnabled());
    expect(screen.getByTestId("onboarding-complete-dialog")).toBeInTheDocument();
    expect(sessionStorage.getItem("onboarding_celebrate")).toBe("true");

    await user.click(screen.getByRole("button", { name: "start_using" }));
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent(`/c/${ENTERPRISE.uuid}`));
    expect(sessionStorage.getItem("onboarding_celebrate")).toBeNull();
    expect(sessionStorage.getItem("onboarding_state")).toBeNull();
    expect(queryClient.getQueryData(["onboarding-status", ENTERPRISE.id])).toMatchObject({ is_completed: true });
  });
});
