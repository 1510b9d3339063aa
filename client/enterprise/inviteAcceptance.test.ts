import { describe, expect, it, vi } from "vitest";
import { acceptInvitationFlow } from "./inviteAcceptance";

const ENTERPRISE = { id: 4, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e", name: "Zibo Demo" };

function deps(overrides: Partial<Parameters<typeof acceptInvitationFlow>[0]> = {}) {
  return {
    accept: vi.fn(async () => ({ invite_accepted: true, invited_enterprise: ENTERPRISE })),
    askCurrentEnterprise: vi.fn(async () => null),
    wait: vi.fn(async () => {}),
    onAccepted: vi.fn(),
    ...overrides,
  };
}

describe("accepting a confirmed invitation", () => {
  it("opens the enterprise the answer names", async () => {
    const d = deps();
    expect(await acceptInvitationFlow(d)).toEqual({ kind: "open", enterprise: ENTERPRISE });
    expect(d.onAccepted).toHaveBeenCalledOnce();
    expect(d.askCurrentEnterprise).not.toHaveBeenCalled();
  });

  it("without an enterprise in the answer asks three times, 1.5 s apart, then starts over", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const d = deps({ accept: vi.fn(async () => ({ invite_accepted: true })), askCurrentEnterprise: vi.fn(async () => Promise.reject(new Error("x"))) });
    expect(await acceptInvitationFlow(d)).toEqual({ kind: "reload" });
    expect(d.askCurrentEnterprise).toHaveBeenCalledTimes(3);
    expect(vi.mocked(d.wait).mock.calls).toEqual([[1500], [1500]]);
    expect(console.error).toHaveBeenCalledWith("Erro ao buscar lastEnterpriseReference:", expect.any(Error));
  });

  it("after a lost answer, finds the enterprise the service reports as just joined", async () => {
    const d = deps({
      accept: vi.fn(async () => Promise.reject({ status: 500, message: "Network Error" })),
      askCurrentEnterprise: vi
        .fn()
        .mockResolvedValueOnce({ invite_accepted: false })
        .mockResolvedValueOnce({ invite_accepted: true, invited_enterprise: { uuid: ENTERPRISE.uuid, name: "Zibo Demo" } }),
    });
    expect(await acceptInvitationFlow(d)).toEqual({ kind: "open", enterprise: { uuid: ENTERPRISE.uuid, name: "Zibo Demo" } });
    expect(d.onAccepted).toHaveBeenCalledOnce();
  });

  it.each([
    [{ status: 403, message: "Este convite foi enviado para outro e-mail." }, "Este convite foi enviado para outro e-mail."],
    [{ status: 422, message: "" }, "Erro ao aceitar convite."],
  ])("any other failure ends with its message: %j", async (failure, message) => {
    const d = deps({ accept: vi.fn(async () => Promise.reject(failure)) });
    expect(await acceptInvitationFlow(d)).toEqual({ kind: "failed", message });
    expect(d.onAccepted).not.toHaveBeenCalled();
  });
});
