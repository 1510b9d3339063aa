import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { newAccount, uniqueEmail } from "./support/accounts";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { latestMail, outboxMails } from "./support/outbox";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface InviteRecord {
  uuid: string;
  email: string | null;
  role: string;
  status: string;
  sender_name: string;
  expires_at: string;
  link?: string;
}

let service: RunningService;
let api: Api;
let owner: SignedIn;
let manager: SignedIn;
let member: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  manager = await api.signIn(demo.manager, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  enterprise = (
    await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: owner.token })
  ).body.enterprise;
});
afterAll(async () => {
  for (const c of clients) c.disconnect();
  await service?.stop();
});

function invite(token: string, email: string, role = "member") {
  return api.call<{ invite: InviteRecord }>("POST", "/enterprise/invite-user", {
    token,
    body: { email, enterprise_id: enterprise.id, role },
  });
}

const tokenOf = (email: string) => latestMail(service.outboxDir, email, "enterprise_invitation").data.token!;

describe("an invitation by e-mail", () => {
  it("goes from the e-mail to membership for the right account only, once", async () => {
    const email = uniqueEmail("convidada");
    const sent = await invite(manager.token, email, "manager");
    expect(sent.status).toBe(201);
    expect(sent.body.invite).toMatchObject({ email, role: "manager", status: "pending" });

    const mail = latestMail(service.outboxDir, email, "enterprise_invitation");
    const token = mail.data.token!;
    expect(mail.data.link).toMatch(new RegExp(`/invite/${token}$`));
    expect(mail.text).toContain("Zibo Demo");
    // The listed uuid and the e-mailed token differ: the list never carries what opens the door.
    expect(token).not.toBe(sent.body.invite.uuid);

    const preview = await api.call<{ email: string; enterprise: { name: string }; has_account: boolean }>(
      "GET",
      `/enterprise/enjoy-by-mail/${token}`,
    );
    expect(preview.body).toMatchObject({ email, enterprise: { name: "Zibo Demo" }, has_account: false });

    const stranger = await newAccount(api, service);
    const refused = await api.call("POST", `enterprise/accept-invite-by-uuid/${token}`, { token: stranger.token });
    expect(refused.status).toBe(403);

    // Signing up through the invitation proves the address: no verification e-mail is needed.
    const invitee = await newAccount(api, service, { email, verify: false, extra: { token } });
    expect(invitee.user.email_verified_at).toBeTruthy();
    expect(outboxMails(service.outboxDir).some((m) => m.to === email && m.kind === "email_verification")).toBe(false);

    const ownerClient = pusherClient(service, owner.token);
    clients.push(ownerClient);
    const channel = await subscribe(ownerClient, `private-enterprise.${enterprise.id}`);
    const joined = nextEvent<{ user_id: number; change: string }>(channel, "enterprise.members.updated");

    const accepted = await api.call<{ invite_accepted: boolean; invited_enterprise: EnterpriseRecord; success: boolean }>(
      "POST",
      `/users/accept-invite/${token}`,
      { token: invitee.token, body: {} },
    );
    expect(accepted.status).toBe(200);
    expect(accepted.body).toMatchObject({ success: true, invite_accepted: true, invited_enterprise: { uuid: enterprise.uuid, role: "manager" } });
    expect(await joined).toMatchObject({ user_id: invitee.user.id, change: "joined" });

    const again = await api.call("POST", `enterprise/accept-invite-by-uuid/${token}`, { token: invitee.token });
    expect(again.status).toBe(422);
    const list = await api.call<{ invites: InviteRecord[] }>("GET", `enterprise/invitations/${enterprise.id}`, { token: owner.token });
    expect(list.body.invites.find((i) => i.email === email)?.status).toBe("accepted");
  });

  it("reaches an existing account live and waits for that account to confirm its address", async () => {
    const person = await newAccount(api, service, { verify: false });
    const client = pusherClient(service, person.token);
    clients.push(client);
    const channel = await subscribe(client, `private-user.${person.user.id}`);
    const heard = nextEvent<{ data: { uuid: string; enterprise_name: string; sender_name: string } }>(channel, "user.invite.received");
    const sent = await invite(owner.token, person.user.email.toUpperCase());
    expect(sent.status).toBe(201);
    expect((await heard).data).toMatchObject({ uuid: sent.body.invite.uuid, enterprise_name: "Zibo Demo", sender_name: "Ana Dona" });

    // By the listed uuid an unconfirmed address is not enough.
    const early = await api.call("POST", `enterprise/accept-invite-by-uuid/${sent.body.invite.uuid}`, { token: person.token });
    expect(early.status).toBe(403);
    const code = latestMail(service.outboxDir, person.user.email, "email_verification").data.code;
    await api.call("POST", "email/verify-code", { token: person.token, body: { code } });

    const notices = await api.call<{ invites: { uuid: string }[] }>("GET", `/enterprise/invite-notification?user_id=${person.user.id}`, {
      token: person.token,
    });
    expect(notices.body.invites.map((i) => i.uuid)).toEqual([sent.body.invite.uuid]);
    const accepted = await api.call("POST", "/enterprise/accept-invite", {
      token: person.token,
      body: { enterprise_id: enterprise.id, user_id: person.user.id },
    });
    expect(accepted.status).toBe(200);
    const role = await api.call<{ role: { name: string } }>("GET", `/auth/permission?enterprise_id=${enterprise.id}`, { token: person.token });
    expect(role.body.role.name).toBe("member");
  });

  it("can be revoked by the enterprise or refused by the addressee", async () => {
    const revokedEmail = uniqueEmail("revogada");
    const revoked = await invite(owner.token, revokedEmail);
    const revokedToken = tokenOf(revokedEmail);
    expect((await api.call("DELETE", `enterprise/invitation/${revoked.body.invite.uuid}/cancel`, { token: member.token })).status).toBe(403);
    expect((await api.call("DELETE", `enterprise/invitation/${revoked.body.invite.uuid}/cancel`, { token: manager.token })).status).toBe(200);
    const late = await newAccount(api, service, { email: revokedEmail, extra: { token: revokedToken } });
    expect((await api.call("POST", `/users/accept-invite/${revokedToken}`, { token: late.token, body: {} })).status).toBe(422);

    const refuser = await newAccount(api, service);
    const refusedInvite = await invite(owner.token, refuser.user.email);
    expect((await api.call("POST", `users/reject-invite/${refusedInvite.body.invite.uuid}`, { token: refuser.token })).status).toBe(200);
    const list = await api.call<{ invites: InviteRecord[] }>("GET", `enterprise/invitations/${enterprise.id}`, { token: owner.token });
    const statuses = Object.fromEntries(list.body.invites.map((i) => [i.email, i.status]));
    expect(statuses).toMatchObject({ [revokedEmail]: "revoked", [refuser.user.email]: "cancelled" });
  });

  it.each([
    ["an invalid address", () => owner, "não-é-email", "member", 422],
    ["an address already invited", () => owner, "repetida@zibo.test", "member", 422],
    ["a current member", () => owner, demo.member, "member", 422],
    ["an owner invited by a manager", () => manager, "novo-dono@zibo.test", "owner", 403],
    ["anyone invited by a member", () => member, "qualquer@zibo.test", "member", 403],
    ["an unknown role", () => owner, "papel@zibo.test", "chefe", 422],
  ])("refuses %s", async (_case, who, email, role, status) => {
    if (email === "repetida@zibo.test") await invite(owner.token, email);
    expect((await invite(who().token, email, role)).status).toBe(status);
  });
});

describe("an open invitation link", () => {
  it("lets anyone signed in join with its token, never with its listed uuid", async () => {
    const created = await api.call<{ link: string; invite: InviteRecord }>("POST", "/enterprise/invite-link", {
      token: manager.token,
      body: { enterprise_id: enterprise.id, role: "member" },
    });
    expect(created.status).toBe(201);
    const token = created.body.link.split("/invite/")[1]!;
    const first = await newAccount(api, service);
    const second = await newAccount(api, service);
    expect((await api.call("POST", `enterprise/accept-invite-by-uuid/${created.body.invite.uuid}`, { token: first.token })).status).toBe(404);
    for (const person of [first, second]) {
      const joined = await api.call("POST", `enterprise/accept-invite-by-uuid/${token}`, { token: person.token });
      expect(joined.status).toBe(200);
    }
    const asOwner = await api.call("POST", "/enterprise/invite-link", {
      token: owner.token,
      body: { enterprise_id: enterprise.id, role: "owner" },
    });
    expect(asOwner.status).toBe(422);
  });
});

describe("expiry and resending", () => {
  let shortLived: RunningService;
  let shortApi: Api;
  beforeAll(async () => {
    shortLived = await startService(["--invitation-lifetime", "2"]);
    shortApi = new Api(shortLived.apiUrl);
  });
  afterAll(async () => shortLived?.stop());

  it("refuses an expired invitation until it is resent, and the old link dies with the resend", async () => {
    const boss = await shortApi.signIn(demo.owner, demoPassword);
    const company = (await shortApi.call<{ enterprises: EnterpriseRecord[] }>("GET", "/enterprise/user", { token: boss.token })).body
      .enterprises[0]!;
    const email = uniqueEmail("atrasada");
    const sent = await shortApi.call<{ invite: InviteRecord }>("POST", "/enterprise/invite-user", {
      token: boss.token,
      body: { email, enterprise_id: company.id },
    });
    const oldToken = latestMail(shortLived.outboxDir, email, "enterprise_invitation").data.token!;
    const person = await newAccount(shortApi, shortLived, { email });
    await new Promise((resolve) => setTimeout(resolve, 2200));

    const expired = await shortApi.call("POST", `/users/accept-invite/${oldToken}`, { token: person.token, body: {} });
    expect(expired.status).toBe(422);
    expect(expired.body.message).toMatch(/expirou/);
    const listed = await shortApi.call<{ invites: InviteRecord[] }>("GET", `enterprise/invitations/${company.id}`, { token: boss.token });
    expect(listed.body.invites[0]?.status).toBe("expired");

    const resent = await shortApi.call("POST", `enterprise/invitation/${sent.body.invite.uuid}/resend`, { token: boss.token, body: {} });
    expect(resent.status).toBe(200);
    const newToken = latestMail(shortLived.outboxDir, email, "enterprise_invitation").data.token!;
    expect(newToken).not.toBe(oldToken);
    expect((await shortApi.call("POST", `/users/accept-invite/${oldToken}`, { token: person.token, body: {} })).status).toBe(404);
    expect((await shortApi.call("POST", `/users/accept-invite/${newToken}`, { token: person.token, body: {} })).status).toBe(200);
  });
});
