import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { renderPage, serviceAnswers } from "../testHarness";
import { ManageEnterprisesPage } from "./ManageEnterprisesPage";

const overview = {
  data: {
    enterprises: { data: [{ id: 5, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e", name: "Zibo Demo", role: "owner" }], current_page: 1, last_page: 1, total: 1 },
    enterprises_pending: [],
    enterprises_to_restore: [{ id: 7, uuid: "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11", name: "Antiga", role: "owner" }],
    pending_invites: [{ uuid: "inv-1", role: "manager", enterprise: { name: "Parceira Demo" } }],
    connection_invites: [],
  },
};

afterEach(() => vi.restoreAllMocks());

describe("the enterprises page", () => {
  it("shows every section for an unknown tab", async () => {
    serviceAnswers({ "GET /users/all-enterprises": overview, "GET onboarding/status": { is_completed: true } });
    renderPage(<ManageEnterprisesPage />, { path: "/manage-enterprises?tab=foo", route: "/manage-enterprises" });
    expect(await screen.findByTestId("manage-enterprises")).toHaveAttribute("data-tab", "todos");
    expect(screen.getByText("Zibo Demo")).toBeInTheDocument();
    expect(screen.getByText("Antiga")).toBeInTheDocument();
    expect(screen.getByText("Parceira Demo")).toBeInTheDocument();
  });

  it("runs one card action at a time", async () => {
    const user = userEvent.setup();
    let release: () => void = () => {};
    const calls = serviceAnswers({
      "GET /users/all-enterprises": overview,
      "GET onboarding/status": { is_completed: true },
      "POST enterprise/accept-invite-by-uuid/inv-1": () => new Promise((resolve) => (release = () => resolve({ invite_accepted: true }))),
    });
    renderPage(<ManageEnterprisesPage />, { path: "/manage-enterprises?tab=convites", route: "/manage-enterprises" });
    const accept = await screen.findByRole("button", { name: "accept_text" });
    await user.click(accept);
    await user.click(accept);
    release();
    await waitFor(() => expect(calls.filter((c) => c.method === "POST")).toHaveLength(1));
    // The deleted enterprise is not on the invitations tab.
    expect(screen.queryByText("Antiga")).toBeNull();
  });
});
