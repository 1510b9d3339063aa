import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import { answered, fakeAuth, renderPage, serviceAnswers } from "../testHarness";
import { ConnectionInvitePage } from "./ConnectionInvitePage";

const MINE = { id: 9, uuid: "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11", name: "Minha Loja" };
const invitation = (mine: unknown[]) => ({
  data: { uuid: "inv", status: "pending", sender_enterprise: { name: "Zibo Demo" }, sent_by: { name: "Ana Dona" }, my_enterprises: mine },
});

afterEach(() => vi.restoreAllMocks());

describe("a connection invitation", () => {
  it("with one enterprise of the user's, connects it without asking which", async () => {
    const user = userEvent.setup();
    const calls = serviceAnswers({
      "GET enterprise-connections/invite/inv": invitation([MINE]),
      "POST enterprise-connections/invites/inv/accept": { message: "Conexão estabelecida.", data: { connection_uuid: "c1" } },
    });
    renderPage(<ConnectionInvitePage />, { path: "/connection-invite/inv", route: "/connection-invite/:uuid" });
    expect(await screen.findByText("Enviado por Ana Dona")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Conectar" }));
    await waitFor(() => expect(screen.getByTestId("where")).toHaveTextContent(`/c/${MINE.uuid}/profile/profile-enterprise/zibo-connect`));
    expect(calls.at(-1)?.body).toEqual({ enterprise_id: MINE.uuid });
  });

  it("without an answer, says it is invalid and offers the way back", async () => {
    serviceAnswers({ "GET enterprise-connections/invite/inv": answered(404, { message: "Convite inválido ou expirado." }) });
    renderPage(<ConnectionInvitePage />, { path: "/connection-invite/inv", route: "/connection-invite/:uuid" });
    expect(await screen.findByText("Convite inválido ou expirado")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Voltar ao início" })).toHaveAttribute("href", "/");
  });

  it("signed out, goes to sign in and comes back", () => {
    renderPage(<ConnectionInvitePage />, { path: "/connection-invite/inv", route: "/connection-invite/:uuid", auth: fakeAuth(null) });
    expect(screen.getByTestId("where")).toHaveTextContent("/login?invite_connection=inv");
  });
});
