import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newAccount, ownEnterprise, pngBytes, uniqueEmail } from "./support/accounts";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { latestMail, outboxMails } from "./support/outbox";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface Status {
  is_completed: boolean;
  next_stage: string;
  onboarding: { stage: string };
  completed: string | null;
  update_enterprise: string;
  invite_member: string;
  create_environment: string;
}

let service: RunningService;
let api: Api;

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
});
afterAll(async () => service?.stop());

const status = async (person: SignedIn, scope?: string) =>
  (await api.call<Status>("GET", "onboarding/status", { token: person.token, headers: scope ? { "X-Enterprise-Id": scope } : {} })).body;

function saveEnterprise(person: SignedIn, fields: Record<string, string>, photo?: Uint8Array<ArrayBuffer>) {
  const form = new FormData();
  for (const [name, value] of Object.entries(fields)) form.append(name, value);
  if (photo) form.append("photo", new Blob([photo], { type: "image/png" }), "logo.png");
  form.append("_method", "PUT");
  return api.call<{ enterprise: EnterpriseRecord & { photo: string }; auto_accepted_connection: unknown }>("POST", "onboarding/enterprise", {
    token: person.token,
    rawBody: form,
  });
}

const threeStages = [
  { name: "Pendente", sort: 0, photo: "#2563eb" },
  { name: "Em progresso", sort: 1, photo: "#65a30d" },
  { name: "Concluído", sort: 2, photo: "#e11d48" },
];

describe("the wizard of a new account", () => {
  it("moves stage by stage to completion, refusing steps out of turn", async () => {
    const person = await newAccount(api, service);
    expect(await status(person)).toMatchObject({ is_completed: false, next_stage: "update_enterprise", update_enterprise: "pending" });
    expect((await api.call("POST", "onboarding/members/invite", { token: person.token, body: { invites: [] } })).status).toBe(409);
    expect((await api.call("POST", "onboarding/complete", { token: person.token })).status).toBe(409);

    expect((await saveEnterprise(person, { name: "   " })).status).toBe(422);
    const saved = await saveEnterprise(person, { name: "Minha Loja" }, pngBytes);
    expect(saved.status).toBe(200);
    expect(saved.body.enterprise).toMatchObject({ name: "Minha Loja", role: "owner" });
    expect(saved.body.enterprise.photo).toMatch(/\/storage\/enterprise-photos\//);
    expect(await status(person)).toMatchObject({ next_stage: "invite_member", update_enterprise: "completed" });
    // The enterprise being set up is listed apart from the active ones.
    const overview = await api.call<{ data: { enterprises: { data: unknown[] }; enterprises_pending: EnterpriseRecord[] } }>(
      "GET",
      "/users/all-enterprises",
      { token: person.token },
    );
    expect(overview.body.data.enterprises.data).toEqual([]);
    expect(overview.body.data.enterprises_pending.map((e) => e.name)).toEqual(["Minha Loja"]);

    const tooMany = Array.from({ length: 500 }, (_, i) => ({ email: `muitos${i}@zibo.test`, role: "member" }));
    expect((await api.call("POST", "onboarding/members/invite", { token: person.token, body: { invites: tooMany } })).status).toBe(422);
    const mixed = [{ email: uniqueEmail("colega"), role: "member" }, { email: "sem-arroba", role: "member" }];
    expect((await api.call("POST", "onboarding/members/invite", { token: person.token, body: { invites: mixed } })).status).toBe(422);
    expect(outboxMails(service.outboxDir).some((m) => m.to === mixed[0]!.email)).toBe(false);

    const colleague = uniqueEmail("colega");
    const invites = { invites: [{ email: colleague, role: "manager" }] };
    expect((await api.call("POST", "onboarding/members/invite", { token: person.token, body: invites })).status).toBe(200);
    // Going back and continuing again sends the same list: nothing breaks, nothing is sent twice.
    expect((await api.call("POST", "onboarding/members/invite", { token: person.token, body: invites })).status).toBe(200);
    expect(outboxMails(service.outboxDir).filter((m) => m.to === colleague && m.kind === "enterprise_invitation")).toHaveLength(1);
    expect(await status(person)).toMatchObject({ next_stage: "create_environment", invite_member: "completed" });

    const noStages = await api.call("PUT", "onboarding/environment", { token: person.token, body: { name: "Vendas", color: "#2563eb", pipelines: [] } });
    expect(noStages.status).toBe(422);
    const environment = await api.call<{ environment: { name: string; pipelines: { name: string; sort: number; photo: string }[] } }>(
      "PUT",
      "onboarding/environment",
      { token: person.token, body: { name: "Vendas", color: "#2563eb", photo: "🚀", pipelines: [...threeStages].reverse() } },
    );
    expect(environment.status).toBe(200);
    expect(environment.body.environment.pipelines.map((p) => p.name)).toEqual(["Pendente", "Em progresso", "Concluído"]);
    expect(await status(person)).toMatchObject({ is_completed: false, next_stage: "completed", completed: "pending" });

    const done = await api.call<Status>("POST", "onboarding/complete", { token: person.token });
    expect(done.body.is_completed).toBe(true);
    expect((await api.call("POST", "onboarding/complete", { token: person.token })).status).toBe(200);
    expect((await saveEnterprise(person, { name: "De novo" })).status).toBe(409);
  });

  it("lets the invite step be skipped", async () => {
    const person = await newAccount(api, service);
    await saveEnterprise(person, { name: "Sozinha" });
    expect((await api.call("POST", "onboarding/skip-invite", { token: person.token })).status).toBe(200);
    expect((await status(person)).next_stage).toBe("create_environment");
  });

  it("does not hold accounts that never had a wizard, or that joined a team", async () => {
    const demoOwner = await api.signIn(demo.owner, demoPassword);
    expect((await status(demoOwner)).is_completed).toBe(true);

    const invitee = await newAccount(api, service);
    expect((await status(invitee)).is_completed).toBe(false);
    const owner = await newAccount(api, service);
    const team = await ownEnterprise(api, owner);
    await api.call("POST", "/enterprise/invite-user", { token: owner.token, body: { email: invitee.user.email, enterprise_id: team.id } });
    await api.call("POST", "/enterprise/accept-invite", { token: invitee.token, body: { enterprise_id: team.id } });
    expect((await status(invitee)).is_completed).toBe(true);

    // The team's enterprise is deleted: neither its owner nor its member goes back to the
    // wizard (the owner restores it from the list, the member picks or creates another).
    expect((await api.call("DELETE", `/enterprise/${team.id}`, { token: owner.token })).status).toBe(200);
    expect((await status(invitee)).is_completed).toBe(true);
    expect((await status(owner)).is_completed).toBe(true);
  });

  it("connects the new enterprise to the one whose invitation the account signed up through", async () => {
    const partnerOwner = await newAccount(api, service);
    const partner = await ownEnterprise(api, partnerOwner, "Parceira SA");
    const email = uniqueEmail("dona-nova");
    await api.call("POST", "/enterprise-connections/invite", {
      token: partnerOwner.token,
      headers: { "X-Enterprise-Id": partner.uuid },
      body: { email },
    });
    const inviteUuid = latestMail(service.outboxDir, email, "connection_invitation").data.connection_invite_uuid!;
    const person = await newAccount(api, service, { email, extra: { invite_connection_uuid: inviteUuid } });
    const saved = await saveEnterprise(person, { name: "Nova Parceira" });
    expect(saved.body.auto_accepted_connection).toMatchObject({ partner_enterprise: { name: "Parceira SA" } });
    const connections = await api.call<{ data: { partner_enterprise: { name: string } }[] }>("GET", "enterprise-connections", {
      token: partnerOwner.token,
      headers: { "X-Enterprise-Id": partner.uuid },
    });
    expect(connections.body.data.map((c) => c.partner_enterprise.name)).toEqual(["Nova Parceira"]);
  });
});
