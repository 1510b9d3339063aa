import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered, ENTERPRISE, renderPage, serviceAnswers } from "../testHarness";
import { MembersPage } from "./MembersPage";

const LEADS = "Este membro é responsável por alguns leads. É necessário realizar a transferência desses leads.";
const members = [
  { role: "owner", user: { id: 1, name: "Ana", email: "ana@zibo.test" } },
  { role: "member", user: { id: 2, name: "Bruno", email: "bruno@zibo.test" } },
  { role: "member", user: { id: 3, name: "Carla", email: "carla@zibo.test" } },
];

afterEach(() => vi.restoreAllMocks());

function renderMembers(removal: (() => unknown)[]) {
  let attempt = 0;
  const calls = serviceAnswers({
    "GET /auth/permission": { role: "owner" },
    [`GET /enterprise/all-users/${ENTERPRISE.id}`]: { users: members },
    "DELETE /enterprise/members-enterprise/2": () => removal[Math.min(attempt++, removal.length - 1)]!(),
    "POST /responsablecard/moveResponsability/2": { success: true },
  });
  renderPage(<MembersPage />, { path: "/members", route: "/members" });
  return calls;
}

describe("removing a member", () => {
  it("who still owns tasks: transfers them to another member, then removes without asking again", async () => {
    const user = userEvent.setup();
    const calls = renderMembers([() => answered(422, { message: LEADS }), () => ({ message: "ok" })]);
    const row = await screen.findByText("bruno@zibo.test");
    await user.click(within(row.closest("li")!).getByRole("button", { name: "remove_member" }));
    await user.click(screen.getByRole("button", { name: "remove_from_enterprise" }));

    const transfer = await screen.findByRole("dialog", { name: "transfer_leads_title" });
    // The member being transferred is not offered as the receiver.
    expect(within(transfer).queryByText("Bruno")).toBeNull();
    await user.click(within(transfer).getByRole("radio", { name: /Carla/ }));
    await user.click(within(transfer).getByRole("button", { name: "transfer" }));

    await waitFor(() => expect(calls.filter((c) => c.method === "DELETE")).toHaveLength(2));
    expect(calls.find((c) => c.method === "POST")?.body).toEqual({ to_users: [3] });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.queryByRole("alertdialog")).toBeNull();
  });

  it("an owner's refusal does not open the transfer", async () => {
    const user = userEvent.setup();
    const calls = renderMembers([() => answered(403, { message: "O proprietário não pode ser removido da empresa." })]);
    const row = await screen.findByText("bruno@zibo.test");
    await user.click(within(row.closest("li")!).getByRole("button", { name: "remove_member" }));
    await user.click(screen.getByRole("button", { name: "remove_from_enterprise" }));
    await waitFor(() => expect(calls.filter((c) => c.method === "DELETE")).toHaveLength(1));
    expect(screen.queryByRole("dialog", { name: "transfer_leads_title" })).toBeNull();
  });
});
