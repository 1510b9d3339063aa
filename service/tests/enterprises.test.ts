import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { Api, type EnterpriseRecord, type RoleRecord, type SignedIn, type UserRecord } from "./support/api";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;
let owner: SignedIn;
let manager: SignedIn;
let member: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];

let counter = 0;
async function newAccount(): Promise<SignedIn> {
  const email = `outra${++counter}.${Date.now()}@zibo.test`;
  await api.call("POST", "/user", { body: { name: "Outra Pessoa", email, password: "senha1234" } });
  return api.signIn(email, "senha1234");
}

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  manager = await api.signIn(demo.manager, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  const answer = await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, {
    token: owner.token,
  });
  enterprise = answer.body.enterprise;
});
afterAll(async () => {
  for (const c of clients) c.disconnect();
  await service?.stop();
});

describe("enterprise records and roles", () => {
  it("lists the user's enterprises with role and default flag", async () => {
    const answer = await api.call<{ enterprises: EnterpriseRecord[] }>("GET", "/enterprise/user", {
      token: manager.token,
    });
    expect(answer.body.enterprises).toEqual([
      expect.objectContaining({ uuid: service.demoEnterpriseUuid, role: "manager", default: true, user_id: owner.user.id }),
    ]);
    const pivot = await api.call<{ enterprise_pivot: { enterprise_id: number; enterprise: EnterpriseRecord }[] }>(
      "GET",
      `/user/access/enterprise/${manager.user.id}`,
      { token: manager.token },
    );
    expect(pivot.body.enterprise_pivot[0]?.enterprise.uuid).toBe(service.demoEnterpriseUuid);
  });

  it.each([
    ["owner", () => owner, "Proprietário"],
    ["manager", () => manager, "Gerente"],
    ["member", () => member, "Membro"],
  ])("answers the %s's role", async (_who, session, roleName) => {
    const answer = await api.call<{ role: RoleRecord }>("GET", `/auth/permission?enterprise_id=${enterprise.id}`, {
      token: session().token,
    });
    expect(answer.body.role.role_name).toBe(roleName);
  });

  it("refuses another tenant's records", async () => {
    const stranger = await newAccount();
    const token = stranger.token;
    const one = await api.call("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token });
    expect(one.status).toBe(403);
    expect(one.body.data?.suggested_enterprise).toBeNull();
    expect((await api.call("GET", `/auth/permission?enterprise_id=${enterprise.id}`, { token })).status).toBe(403);
    expect((await api.call("GET", `/enterprise/all-users/${enterprise.id}`, { token })).status).toBe(403);
    expect((await api.call("POST", "/users/switch-enterprise", { token, body: { enterprise_id: enterprise.id } })).status).toBe(403);
    expect((await api.call("GET", `/enterprise/user?user_id=${owner.user.id}`, { token })).status).toBe(403);
    expect((await api.call("GET", `/user/access/enterprise/${owner.user.id}`, { token })).status).toBe(403);
    const channel = await api.call("POST", "/broadcasting/auth", {
      token,
      body: { socket_id: "1.1", channel_name: `private-enterprise.${enterprise.id}` },
    });
    expect(channel.status).toBe(403);
  });

  it.each([
    ["an unknown uuid", "/enterprise/00000000-0000-4000-8000-000000000000/uuid", 404],
    ["a non-numeric enterprise id", "/auth/permission?enterprise_id=abc", 422],
    ["an unknown enterprise id", "/auth/permission?enterprise_id=999999", 404],
  ])("answers %s with the right status", async (_case, path, status) => {
    expect((await api.call("GET", path, { token: owner.token })).status).toBe(status);
  });
});

describe("last and current enterprise", () => {
  it("records the last enterprise and answers it back", async () => {
    const recorded = await api.call("POST", "/users/last-enterprise", {
      token: member.token,
      body: { enterprise_uuid: service.demoEnterpriseUuid, source: "route" },
    });
    expect(recorded.status).toBe(200);
    const asked = await api.call<{ last_enterprise_uuid: string; enterprise: EnterpriseRecord; user: UserRecord }>(
      "GET",
      "/users/last-enterprise",
      { token: member.token },
    );
    expect(asked.body.last_enterprise_uuid).toBe(service.demoEnterpriseUuid);
    expect(asked.body.enterprise.uuid).toBe(service.demoEnterpriseUuid);
    const checked = await api.call("GET", `/users/last-enterprise?enterprise_uuid=${service.demoEnterpriseUuid}`, {
      token: member.token,
    });
    expect(checked.status).toBe(200);
    const fallback = await api.call<{ current_enterprise_uuid: string | null; user: UserRecord }>("GET", "/users/verify-currents", {
      token: member.token,
    });
    expect(fallback.body.user.current_enterprise).toBe(service.demoEnterpriseUuid);
  });

  it("refuses an enterprise the user left with a suggestion, and the check with 404", async () => {
    const person = await newAccount();
    const own = await api.call<{ enterprise: EnterpriseRecord }>("POST", "/enterprise", {
      token: person.token,
      body: { name: "Minha Empresa", description: "", user_id: person.user.id, photo: "", links: "", is_new_enterprise: true },
    });
    expect(own.status).toBe(201);
    const refused = await api.call("POST", "/users/last-enterprise", {
      token: person.token,
      body: { enterprise_uuid: service.demoEnterpriseUuid, source: "visible" },
    });
    expect(refused.status).toBe(403);
    expect(refused.body.data?.suggested_enterprise?.uuid).toBe(own.body.enterprise.uuid);
    const check = await api.call("GET", `/users/last-enterprise?enterprise_uuid=${service.demoEnterpriseUuid}`, {
      token: person.token,
    });
    expect(check.status).toBe(404);
    const badSource = await api.call("POST", "/users/last-enterprise", {
      token: person.token,
      body: { enterprise_uuid: own.body.enterprise.uuid, source: "elsewhere" },
    });
    expect(badSource.status).toBe(422);
  });

  it("switches the current enterprise", async () => {
    const switched = await api.call("POST", "/users/switch-enterprise", {
      token: manager.token,
      body: { enterprise_id: enterprise.id },
    });
    expect(switched.status).toBe(200);
    const unknown = await api.call("POST", "/users/switch-enterprise", { token: manager.token, body: { enterprise_id: 424242 } });
    expect(unknown.status).toBe(404);
    const wrongType = await api.call("POST", "/users/switch-enterprise", { token: manager.token, body: { enterprise_id: [1] } });
    expect(wrongType.status).toBe(422);
  });
});

describe("members, role changes and removal", () => {
  it("lists members with their roles for members only", async () => {
    const answer = await api.call<{ users: { role: string; user: { email: string } }[] }>(
      "GET",
      `/enterprise/all-users/${enterprise.id}`,
      { token: member.token },
    );
    const roles = Object.fromEntries(answer.body.users.map((u) => [u.user.email, u.role]));
    expect(roles).toMatchObject({ [demo.owner]: "owner", [demo.manager]: "manager", [demo.member]: "member" });
  });

  it("lets only owners change roles, announcing the change to the member", async () => {
    const pusher = pusherClient(service, member.token);
    clients.push(pusher);
    const channel = await subscribe(pusher, `private-enterprise.${enterprise.id}.user.${member.user.id}`);

    const byManager = await api.call("POST", `/enterprise/role/${member.user.id}`, {
      token: manager.token,
      body: { role: "manager", role_id: null, enterprise_id: enterprise.id },
    });
    expect(byManager.status).toBe(403);

    const event = nextEvent<{ role: RoleRecord; removed: boolean }>(channel, "enterprise.role.updated");
    const byOwner = await api.call("POST", `/enterprise/role/${member.user.id}`, {
      token: owner.token,
      body: { role: "manager", role_id: null, enterprise_id: enterprise.id },
    });
    expect(byOwner.status).toBe(200);
    expect(await event).toMatchObject({ removed: false, role: { role_name: "Gerente" } });

    const back = await api.call("POST", `/enterprise/role/${member.user.id}`, {
      token: owner.token,
      body: { role: "member", role_id: null, enterprise_id: enterprise.id },
    });
    expect(back.status).toBe(200);
    const demoteOwner = await api.call("POST", `/enterprise/role/${owner.user.id}`, {
      token: owner.token,
      body: { role: "member", role_id: null, enterprise_id: enterprise.id },
    });
    expect(demoteOwner.status).toBe(403);
  });

  it("refuses to remove the owner and lets members remove nobody but themselves", async () => {
    const ownerRemoval = await api.call("DELETE", `/enterprise/members-enterprise/${owner.user.id}`, {
      token: manager.token,
      headers: { "X-Enterprise-Id": service.demoEnterpriseUuid },
    });
    expect(ownerRemoval.status).toBe(403);
    expect(ownerRemoval.body.message).toMatch(/propriet/);
    const byMember = await api.call("DELETE", `/enterprise/members-enterprise/${manager.user.id}`, {
      token: member.token,
      headers: { "X-Enterprise-Id": service.demoEnterpriseUuid },
    });
    expect(byMember.status).toBe(403);
    const noScope = await api.call("DELETE", `/enterprise/members-enterprise/${member.user.id}`, { token: manager.token });
    expect(noScope.status).toBe(422);
  });

  it("removes a member: the member hears it with a suggestion and loses the enterprise's channels", async () => {
    const pusher = pusherClient(service, member.token);
    clients.push(pusher);
    const own = await api.call<{ enterprise: EnterpriseRecord }>("POST", "/enterprise", {
      token: member.token,
      body: { name: "Empresa da Carla" },
    });
    const userChannel = await subscribe(pusher, `private-enterprise.${enterprise.id}.user.${member.user.id}`);
    const enterpriseChannel = await subscribe(pusher, `private-enterprise.${enterprise.id}`);
    let heardAfterRemoval = false;

    const removed = nextEvent<{ removed: boolean; is_deleted: boolean; suggested_enterprise: EnterpriseRecord | null }>(
      userChannel,
      "enterprise.role.updated",
    );
    const answer = await api.call("DELETE", `/enterprise/members-enterprise/${member.user.id}`, {
      token: manager.token,
      headers: { "X-Enterprise-Id": service.demoEnterpriseUuid },
    });
    expect(answer.status).toBe(200);
    expect(await removed).toMatchObject({ removed: true, is_deleted: true, suggested_enterprise: { uuid: own.body.enterprise.uuid } });

    enterpriseChannel.bind("client-ping", () => (heardAfterRemoval = true));
    const ownerClient = pusherClient(service, owner.token);
    clients.push(ownerClient);
    const ownerChannel = await subscribe(ownerClient, `private-enterprise.${enterprise.id}`);
    const ownerHeard = nextEvent(ownerChannel, "client-ping");
    const managerClient = pusherClient(service, manager.token);
    clients.push(managerClient);
    const managerChannel = await subscribe(managerClient, `private-enterprise.${enterprise.id}`);
    managerChannel.trigger("client-ping", {});
    await ownerHeard;
    expect(heardAfterRemoval).toBe(false);

    expect((await api.call("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: member.token })).status).toBe(403);
    expect((await api.call("GET", `/users/last-enterprise?enterprise_uuid=${service.demoEnterpriseUuid}`, { token: member.token })).status).toBe(404);
  });
});
