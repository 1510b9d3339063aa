import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newAccount, ownEnterprise } from "./support/accounts";
import { Api, type SignedIn } from "./support/api";
import { latestMail } from "./support/outbox";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface ConnectionInvite {
  uuid: string;
  status: string;
  sender_enterprise: { name: string };
  sent_by: { name: string };
  my_enterprises?: { uuid: string; name: string }[];
}

let service: RunningService;
let api: Api;
let owner: SignedIn;
let member: SignedIn;
let demoScope: Record<string, string>;

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  demoScope = { "X-Enterprise-Id": service.demoEnterpriseUuid };
});
afterAll(async () => service?.stop());

async function partnerWithInvite() {
  const partnerOwner = await newAccount(api, service);
  const partner = await ownEnterprise(api, partnerOwner, `Parceira ${partnerOwner.user.id}`);
  const sent = await api.call<{ data: ConnectionInvite }>("POST", "enterprise-connections/invite", {
    token: owner.token,
    headers: demoScope,
    body: { email: partnerOwner.user.email },
  });
  expect(sent.status).toBe(201);
  return { partnerOwner, partner, inviteUuid: sent.body.data.uuid };
}

describe("connecting two enterprises", () => {
  it("invites the other owner, who accepts with their enterprise; both see the connection", async () => {
    const { partnerOwner, partner, inviteUuid } = await partnerWithInvite();
    expect(latestMail(service.outboxDir, partnerOwner.user.email, "connection_invitation").data.link).toMatch(
      new RegExp(`/connection-invite/${inviteUuid}$`),
    );
    const again = await api.call<{ error: string }>("POST", "enterprise-connections/invite", {
      token: owner.token,
      headers: demoScope,
      body: { email: partnerOwner.user.email.toUpperCase() },
    });
    expect(again.status).toBe(422);
    expect(again.body.error).toBe("Já existe um convite pendente para este email");

    // Someone else cannot read or answer it.
    expect((await api.call("GET", `enterprise-connections/invite/${inviteUuid}`, { token: member.token })).status).toBe(404);

    const seen = await api.call<{ data: ConnectionInvite }>("GET", `enterprise-connections/invite/${inviteUuid}`, { token: partnerOwner.token });
    expect(seen.body.data).toMatchObject({ status: "pending", sender_enterprise: { name: "Zibo Demo" }, sent_by: { name: "Ana Dona" } });
    expect(seen.body.data.my_enterprises?.map((e) => e.uuid)).toEqual([partner.uuid]);
    const overview = await api.call<{ data: { connection_invites: ConnectionInvite[] } }>("GET", "/users/all-enterprises", {
      token: partnerOwner.token,
    });
    expect(overview.body.data.connection_invites.map((i) => i.uuid)).toEqual([inviteUuid]);

    const accepted = await api.call<{ data: { connection_uuid: string } }>("POST", `enterprise-connections/invites/${inviteUuid}/accept`, {
      token: partnerOwner.token,
      body: { enterprise_id: partner.uuid },
    });
    expect(accepted.status).toBe(200);
    const connectionUuid = accepted.body.data.connection_uuid;
    const fromDemo = await api.call<{ data: { uuid: string; partner_enterprise: { name: string } }[] }>("GET", "enterprise-connections", {
      token: owner.token,
      headers: demoScope,
    });
    expect(fromDemo.body.data).toContainEqual(expect.objectContaining({ uuid: connectionUuid, partner_enterprise: expect.objectContaining({ name: partner.name }) }));
    expect((await api.call("POST", `enterprise-connections/invites/${inviteUuid}/accept`, { token: partnerOwner.token, body: { enterprise_id: partner.id } })).status).toBe(404);
    // Members do not manage connections.
    expect((await api.call("GET", "enterprise-connections", { token: member.token, headers: demoScope })).status).toBe(403);
  });

  it("shares members one way and shows each side whose they are; ending the connection ends the sharing", async () => {
    const { partnerOwner, partner, inviteUuid } = await partnerWithInvite();
    const accepted = await api.call<{ data: { connection_uuid: string } }>("POST", `enterprise-connections/invites/${inviteUuid}/accept`, {
      token: partnerOwner.token,
      body: { enterprise_id: partner.id },
    });
    const uuid = accepted.body.data.connection_uuid;
    const shared = await api.call<{ data: { shared_user_ids: number[]; already_shared: number[]; invalid_user_ids: number[] } }>(
      "POST",
      `enterprise-connections/${uuid}/share-users`,
      { token: owner.token, headers: demoScope, body: { user_ids: [member.user.id, partnerOwner.user.id] } },
    );
    expect(shared.body.data).toEqual({ shared_user_ids: [member.user.id], already_shared: [], invalid_user_ids: [partnerOwner.user.id] });
    const repeat = await api.call<{ data: { already_shared: number[] } }>("POST", `enterprise-connections/${uuid}/share-users`, {
      token: owner.token,
      headers: demoScope,
      body: { user_ids: [member.user.id] },
    });
    expect(repeat.body.data.already_shared).toEqual([member.user.id]);

    const partnerView = await api.call<{ data: { user: { email: string }; is_from_my_enterprise: boolean }[] }>(
      "GET",
      `enterprise-connections/${uuid}/users`,
      { token: partnerOwner.token, headers: { "X-Enterprise-Id": partner.uuid } },
    );
    expect(partnerView.body.data).toEqual([expect.objectContaining({ user: expect.objectContaining({ email: demo.member }), is_from_my_enterprise: false })]);
    // The partner cannot take back what it did not share.
    const notTheirs = await api.call("DELETE", `enterprise-connections/${uuid}/users/${member.user.id}`, {
      token: partnerOwner.token,
      headers: { "X-Enterprise-Id": partner.uuid },
    });
    expect(notTheirs.status).toBe(404);

    expect((await api.call("DELETE", `enterprise-connections/${uuid}`, { token: partnerOwner.token, headers: { "X-Enterprise-Id": partner.uuid } })).status).toBe(200);
    expect((await api.call("GET", `enterprise-connections/${uuid}/users`, { token: owner.token, headers: demoScope })).status).toBe(404);
  });

  it("lets the sender cancel and the addressee refuse", async () => {
    const cancelled = await partnerWithInvite();
    const sent = await api.call<{ data: ConnectionInvite[] }>("GET", "enterprise-connections/invites/sent", { token: owner.token, headers: demoScope });
    expect(sent.body.data.map((i) => i.uuid)).toContain(cancelled.inviteUuid);
    expect((await api.call("DELETE", `enterprise-connections/invites/${cancelled.inviteUuid}`, { token: owner.token })).status).toBe(200);
    expect((await api.call("GET", `enterprise-connections/invite/${cancelled.inviteUuid}`, { token: cancelled.partnerOwner.token })).status).toBe(404);

    const refused = await partnerWithInvite();
    expect((await api.call("POST", `enterprise-connections/invites/${refused.inviteUuid}/reject`, { token: refused.partnerOwner.token })).status).toBe(200);
    const received = await api.call<{ data: ConnectionInvite[] }>("GET", "enterprise-connections/invites/received", {
      token: refused.partnerOwner.token,
    });
    expect(received.body.data).toEqual([]);
  });

  it("refuses an enterprise the addressee does not manage", async () => {
    const { partnerOwner, inviteUuid } = await partnerWithInvite();
    const other = await newAccount(api, service);
    const foreign = await ownEnterprise(api, other, "Alheia");
    const answer = await api.call("POST", `enterprise-connections/invites/${inviteUuid}/accept`, {
      token: partnerOwner.token,
      body: { enterprise_id: foreign.uuid },
    });
    expect(answer.status).toBe(403);
  });
});
