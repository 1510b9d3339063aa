import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { newAccount, ownEnterprise, pngBytes } from "./support/accounts";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;
const clients: Pusher[] = [];

beforeAll(async () => {
  service = await startService(["--restore-word", "VOLTAR"]);
  api = new Api(service.apiUrl);
});
afterAll(async () => {
  for (const c of clients) c.disconnect();
  await service?.stop();
});

/** A fresh account that joins the enterprise with a role. */
async function joiner(owner: SignedIn, enterprise: { id: number }, role: "manager" | "member"): Promise<SignedIn> {
  const person = await newAccount(api, service);
  await api.call("POST", "/enterprise/invite-user", {
    token: owner.token,
    body: { email: person.user.email, enterprise_id: enterprise.id, role },
  });
  const accepted = await api.call("POST", "/enterprise/accept-invite", { token: person.token, body: { enterprise_id: enterprise.id } });
  if (accepted.status !== 200) throw new Error(`joining failed: ${JSON.stringify(accepted.body)}`);
  return person;
}

/** An enterprise with an owner (its creator), a manager and two members, all fresh accounts. */
async function team() {
  const owner = await newAccount(api, service);
  const enterprise = await ownEnterprise(api, owner, "Equipe");
  return {
    owner,
    enterprise,
    manager: await joiner(owner, enterprise, "manager"),
    member: await joiner(owner, enterprise, "member"),
    other: await joiner(owner, enterprise, "member"),
  };
}

describe("creating and editing an enterprise", () => {
  it.each([
    ["a name of spaces", { name: "   " }, 422],
    ["a name of 10,000 characters", { name: "x".repeat(10_000) }, 422],
    ["a name that is not text", { name: 42 }, 422],
    ["another user's id", { name: "Outra", user_id: 1 }, 403],
  ])("refuses %s and creates nothing", async (_case, body, status) => {
    const person = await newAccount(api, service);
    const answer = await api.call("POST", "/enterprise", { token: person.token, body });
    expect(answer.status).toBe(status);
    const mine = await api.call<{ enterprises: EnterpriseRecord[] }>("GET", "/enterprise/user", { token: person.token });
    expect(mine.body.enterprises).toEqual([]);
  });

  it("trims the name, lets owners alone edit, and keeps the avatar as an address", async () => {
    const { owner, manager, enterprise } = await team();
    const created = await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${enterprise.uuid}/uuid`, { token: owner.token });
    expect(created.body.enterprise.name).toBe("Equipe");

    const byManager = await api.call("PUT", `/enterprise/${enterprise.id}`, { token: manager.token, body: { name: "Tomada" } });
    expect(byManager.status).toBe(403);
    const edited = await api.call<{ enterprise: EnterpriseRecord & { description: string } }>("PUT", `/enterprise/${enterprise.id}`, {
      token: owner.token,
      body: { name: "  Equipe Nova  ", description: "Time", links: "https://zibo.test", user_id: owner.user.id },
    });
    expect(edited.body.enterprise).toMatchObject({ name: "Equipe Nova", description: "Time" });

    const upload = (bytes: Uint8Array<ArrayBuffer>, token = owner.token) => {
      const form = new FormData();
      form.append("photo", new Blob([bytes], { type: "image/png" }), "logo.png");
      return api.call<{ photo: string; enterprise: EnterpriseRecord }>("POST", `enterprise/add-image/${enterprise.uuid}`, { token, rawBody: form });
    };
    expect((await upload(new TextEncoder().encode("not an image"))).status).toBe(422);
    expect((await upload(new Uint8Array(2 * 1024 * 1024 + 1).fill(1))).status).toBe(422);
    expect((await upload(pngBytes, manager.token)).status).toBe(403);
    const uploaded = await upload(pngBytes);
    expect(uploaded.status).toBe(200);
    expect(uploaded.body.photo).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/storage\/enterprise-photos\/.+\.png$/);
    expect((await fetch(uploaded.body.photo)).status).toBe(200);
    const removed = await api.call<{ photo: string }>("DELETE", `/enterprise/remove-image/${enterprise.uuid}`, { token: owner.token });
    expect(removed.body.photo).toBe("");
    expect((await fetch(uploaded.body.photo)).status).toBe(404);
  });
});

describe("who may do what to the team", () => {
  type Actor = "owner" | "manager" | "member";
  const cases: Array<[string, Actor, number]> = [
    ["invite a member", "owner", 201],
    ["invite a member", "manager", 201],
    ["invite a member", "member", 403],
    ["list invitations", "manager", 200],
    ["list invitations", "member", 403],
    ["change a role", "owner", 200],
    ["change a role", "manager", 403],
    ["change a role", "member", 403],
    ["remove a member", "owner", 200],
    ["remove a member", "manager", 200],
    ["remove a member", "member", 403],
    ["delete the enterprise", "manager", 403],
    ["delete the enterprise", "member", 403],
  ];
  let shared: Awaited<ReturnType<typeof team>>;
  beforeAll(async () => {
    shared = await team();
  });
  it.each(cases)("%s as %s answers %i", async (operation, actor, status) => {
    // Each case acts on its own member, so that removals and role changes do not meet.
    const t = { ...shared, other: await joiner(shared.owner, shared.enterprise, "member") };
    const token = t[actor].token;
    const calls: Record<string, () => Promise<{ status: number }>> = {
      "invite a member": () =>
        api.call("POST", "/enterprise/invite-user", { token, body: { email: `novo.${Date.now()}@zibo.test`, enterprise_id: t.enterprise.id } }),
      "list invitations": () => api.call("GET", `enterprise/invitations/${t.enterprise.id}`, { token }),
      "change a role": () =>
        api.call("POST", `/enterprise/role/${t.other.user.id}`, { token, body: { role: "manager", role_id: null, enterprise_id: t.enterprise.id } }),
      "remove a member": () =>
        api.call("DELETE", `/enterprise/members-enterprise/${t.other.user.id}`, { token, headers: { "X-Enterprise-Id": t.enterprise.uuid } }),
      "delete the enterprise": () => api.call("DELETE", `/enterprise/${t.enterprise.id}`, { token }),
    };
    expect((await calls[operation]!()).status).toBe(status);
  });

  it("never leaves an enterprise without its owner", async () => {
    const t = await team();
    const scope = { "X-Enterprise-Id": t.enterprise.uuid };
    const leave = await api.call("DELETE", `/enterprise/members-enterprise/${t.owner.user.id}`, { token: t.owner.token, headers: scope });
    expect(leave.status).toBe(403);
    expect(leave.body.message).toMatch(/propriet/);
    const demote = await api.call("POST", `/enterprise/role/${t.owner.user.id}`, {
      token: t.owner.token,
      body: { role: "member", role_id: null, enterprise_id: t.enterprise.id },
    });
    expect(demote.status).toBe(403);
    // A second owner may leave; the creator still holds the enterprise.
    await api.call("POST", `/enterprise/role/${t.manager.user.id}`, { token: t.owner.token, body: { role: "owner", enterprise_id: t.enterprise.id } });
    const secondLeaves = await api.call("DELETE", `/enterprise/members-enterprise/${t.manager.user.id}`, { token: t.manager.token, headers: scope });
    expect(secondLeaves.status).toBe(200);
  });

  it("hands a member's environments to another before they go", async () => {
    const t = await team();
    const scope = { "X-Enterprise-Id": t.enterprise.uuid };
    const made = await api.call<{ environment: { id: number } }>("POST", "/environment", {
      token: t.member.token,
      headers: scope,
      body: { name: "Vendas", user_id: t.member.user.id, enterprise_id: t.enterprise.id, permission: "public", photo: "", color: "#2563eb" },
    });
    expect(made.status).toBe(201);
    // Removing the only owner of an environment is refused until it is handed over.
    const refused = await api.call<{ message: string }>("DELETE", `/enterprise/members-enterprise/${t.member.user.id}`, {
      token: t.manager.token,
      headers: scope,
    });
    expect(refused.status).toBe(422);
    expect(refused.body.message).toContain("responsável por alguns leads");
    const moved = await api.call<{ success: boolean; moved: number }>("POST", `/responsablecard/moveResponsability/${t.member.user.id}`, {
      token: t.manager.token,
      headers: scope,
      body: { to_users: [t.other.user.id] },
    });
    expect(moved.body).toMatchObject({ success: true, moved: 1 });
    expect((await api.call("DELETE", `/enterprise/members-enterprise/${t.member.user.id}`, { token: t.manager.token, headers: scope })).status).toBe(200);
    const notMember = await api.call<{ success: boolean }>("POST", `/responsablecard/moveResponsability/${t.member.user.id}`, {
      token: t.manager.token,
      headers: scope,
      body: { to_users: [424242] },
    });
    expect(notMember.body.success).toBe(false);
  });
});

describe("deleting and restoring", () => {
  it("takes every member out at once and lets the owner restore it with the confirmation word", async () => {
    const t = await team();
    const memberClient = pusherClient(service, t.member.token);
    clients.push(memberClient);
    const channel = await subscribe(memberClient, `private-enterprise.${t.enterprise.id}.user.${t.member.user.id}`);
    const removed = nextEvent<{ removed: boolean }>(channel, "enterprise.role.updated");

    expect((await api.call("DELETE", `/enterprise/${t.enterprise.id}`, { token: t.owner.token })).status).toBe(200);
    expect(await removed).toMatchObject({ removed: true });
    expect((await api.call("GET", `/enterprise/${t.enterprise.uuid}/uuid`, { token: t.member.token })).status).toBe(404);

    const overview = await api.call<{ data: { enterprises_to_restore: EnterpriseRecord[]; enterprises: { data: EnterpriseRecord[] } } }>(
      "GET",
      "/users/all-enterprises?page=1",
      { token: t.owner.token },
    );
    expect(overview.body.data.enterprises_to_restore.map((e) => e.uuid)).toEqual([t.enterprise.uuid]);
    expect(overview.body.data.enterprises.data).toEqual([]);
    // Restoring is the owner's: members neither see nor restore it.
    const memberView = await api.call<{ data: { enterprises_to_restore: unknown[] } }>("GET", "/users/all-enterprises", { token: t.member.token });
    expect(memberView.body.data.enterprises_to_restore).toEqual([]);
    expect((await api.call("POST", `/enterprise/${t.enterprise.uuid}/restore-confirmed`, { token: t.member.token, body: { token: "VOLTAR" } })).status).toBe(403);

    const preview = await api.call<{ data: { enterprise: { name: string; deleted_at: string }; environment_list: unknown[] } }>(
      "GET",
      `/enterprise/restore-preview-info?uuid=${t.enterprise.uuid}`,
      { token: t.owner.token },
    );
    expect(preview.body.data.enterprise.name).toBe("Equipe");
    expect(preview.body.data.enterprise.deleted_at).toBeTruthy();

    const wrongWord = await api.call("POST", `/enterprise/${t.enterprise.uuid}/restore-confirmed`, { token: t.owner.token, body: { token: "RESTAURAR" } });
    expect(wrongWord.status).toBe(422);
    const restored = await api.call("POST", `/enterprise/${t.enterprise.uuid}/restore-confirmed`, { token: t.owner.token, body: { token: "VOLTAR" } });
    expect(restored.status).toBe(200);
    expect((await api.call("GET", `/enterprise/${t.enterprise.uuid}/uuid`, { token: t.member.token })).status).toBe(200);
  });
});
