// Chat across a connection between enterprises: a member one enterprise shares with a partner
// is reachable there, and nothing else of the sharing enterprise is.
import PusherServer from "pusher";
import type Pusher from "pusher-js";
import type { Channel } from "pusher-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { newAccount, ownEnterprise, uniqueEmail } from "./support/accounts";
import { Api, type SignedIn } from "./support/api";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, realtimeApp, startService, type RunningService } from "./support/service";

interface Badge {
  id: number;
  uuid: string;
  name: string;
}

interface Summary {
  id: number;
  kind: string;
  name: string;
  enterprise_id: number;
  is_external: boolean;
  is_shared: boolean;
  is_blocked: boolean;
  external_with: Badge | null;
  enterprises: Badge[];
  ws_channel: { name: string };
}

interface PartnerPerson {
  id: number;
  name: string;
  is_external: boolean;
  is_invitee: boolean;
  origin_enterprise: Badge;
}

interface Directory {
  favorites: Summary[];
  channel: Summary[];
  environments: Summary[];
  directs: Summary[];
  connections: Summary[];
  external_people: PartnerPerson[];
}

interface Participant {
  user: { id: number };
  is_external: boolean;
  origin_enterprise: Badge | null;
}

interface Enterprise {
  id: number;
  uuid: string;
  name: string;
}

let service: RunningService;
let api: Api;
const clients: Pusher[] = [];

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
});
afterAll(async () => {
  for (const client of clients) client.disconnect();
  await service?.stop();
});

function client(session: SignedIn): Pusher {
  const pusher = pusherClient(service, session.token);
  clients.push(pusher);
  return pusher;
}

const inScope = (session: SignedIn, enterprise: Enterprise, extra: Record<string, unknown> = {}) => ({
  token: session.token,
  headers: { "X-Enterprise-Id": enterprise.uuid },
  ...extra,
});

async function person(name: string): Promise<SignedIn> {
  return newAccount(api, service, { email: uniqueEmail("parceria"), extra: { name } });
}

async function join(owner: SignedIn, enterprise: Enterprise, name: string): Promise<SignedIn> {
  const someone = await person(name);
  await api.call("POST", "/enterprise/invite-user", { token: owner.token, body: { email: someone.user.email, enterprise_id: enterprise.id, role: "member" } });
  const accepted = await api.call("POST", "/enterprise/accept-invite", { token: someone.token, body: { enterprise_id: enterprise.id } });
  if (accepted.status !== 200) throw new Error(`joining failed: ${JSON.stringify(accepted.body)}`);
  return someone;
}

/**
 * Alfa (Olga its owner, Xavier and Yara its members) connected to Beta (Bento its owner, Bia its
 * member); Alfa shares Xavier with Beta.
 */
async function connectedPair() {
  const olga = await person("Olga Alfa");
  const alfa = await ownEnterprise(api, olga, `Alfa ${olga.user.id}`);
  const xavier = await join(olga, alfa, "Xavier Alfa");
  const yara = await join(olga, alfa, "Yara Alfa");
  const bento = await person("Bento Beta");
  const beta = await ownEnterprise(api, bento, `Beta ${bento.user.id}`);
  const bia = await join(bento, beta, "Bia Beta");

  const invite = await api.call<{ data: { uuid: string } }>("POST", "enterprise-connections/invite", inScope(olga, alfa, { body: { email: bento.user.email } }));
  const accepted = await api.call<{ data: { connection_uuid: string } }>("POST", `enterprise-connections/invites/${invite.body.data.uuid}/accept`, {
    token: bento.token,
    body: { enterprise_id: beta.id },
  });
  const connection = accepted.body.data.connection_uuid;
  const shared = await api.call("POST", `enterprise-connections/${connection}/share-users`, inScope(olga, alfa, { body: { user_ids: [xavier.user.id] } }));
  expect(shared.status).toBe(200);
  return { olga, alfa, xavier, yara, bento, beta, bia, connection };
}

async function directory(session: SignedIn, enterprise: Enterprise): Promise<Directory> {
  const answer = await api.call<{ data: Directory }>("GET", "/chats/directories", inScope(session, enterprise));
  expect(answer.status).toBe(200);
  return answer.body.data;
}

const chatsOf = (data: Directory) => [...data.favorites, ...data.channel, ...data.environments, ...data.directs, ...data.connections];

async function openDirect(session: SignedIn, enterprise: Enterprise, userId: number) {
  return api.call<{ data: Summary }>("POST", "/chats/direct", inScope(session, enterprise, { body: { user_id: userId } }));
}

async function privateChannel(owner: SignedIn, enterprise: Enterprise, name: string, members: number[] = []): Promise<Summary> {
  const created = await api.call<{ data: Summary }>("POST", "/chats/channels", inScope(owner, enterprise, { body: { name, visibility: "private", members } }));
  expect(created.status, JSON.stringify(created.body)).toBe(201);
  return created.body.data;
}

async function send(session: SignedIn, chatId: number, text: string) {
  return api.call("POST", `/chats/${chatId}/messages`, { token: session.token, body: { content: { text } } });
}

describe("a member shared with a partner enterprise", () => {
  it("is listed for the partner's people with their enterprise, and nobody else of that enterprise is", async () => {
    const { alfa, beta, olga, xavier, yara, bia } = await connectedPair();
    const seenByBia = await directory(bia, beta);
    expect(seenByBia.external_people).toEqual([
      expect.objectContaining({ id: xavier.user.id, name: "Xavier Alfa", is_external: true, is_invitee: true, origin_enterprise: expect.objectContaining({ name: alfa.name }) }),
    ]);
    expect(seenByBia.external_people.map((p) => p.id)).not.toContain(yara.user.id);
    // Sharing goes one way: Alfa's people see nobody of Beta.
    expect((await directory(olga, alfa)).external_people).toEqual([]);
    expect((await directory(xavier, alfa)).external_people).toEqual([]);
  });

  it("talks with the partner's people in a direct chat either side opens, live both ways, with nobody else listening", async () => {
    const { alfa, beta, xavier, yara, bento, bia } = await connectedPair();
    const xavierPusher = client(xavier);
    const xavierSidebar = await subscribe(xavierPusher, `private-enterprise.${alfa.id}.user.${xavier.user.id}`);
    const xavierAlerts = await subscribe(xavierPusher, `private-user.${xavier.user.id}`);
    const created = nextEvent<{ data: Summary }>(xavierSidebar, "chat.created");

    const opened = await openDirect(bia, beta, xavier.user.id);
    expect(opened.status).toBe(201);
    const chat = opened.body.data;
    expect(chat).toMatchObject({ kind: "direct", name: "Xavier Alfa", enterprise_id: beta.id, is_external: true, external_with: { name: alfa.name } });
    // Xavier's sidebar hears of it in Alfa's pages, with Beta as the partner.
    expect((await created).data).toMatchObject({ id: chat.id, name: "Bia Beta", enterprise_id: alfa.id, is_external: true, external_with: { name: beta.name } });
    const fromXavier = await openDirect(xavier, alfa, bia.user.id);
    expect(fromXavier.status).toBe(200);
    expect(fromXavier.body.data.id).toBe(chat.id);
    expect(chatsOf(await directory(xavier, alfa)).find((c) => c.id === chat.id)).toMatchObject({ is_external: true, enterprise_id: alfa.id });

    const heardByXavier = await subscribe(xavierPusher, chat.ws_channel.name);
    const heardByBia = await subscribe(client(bia), chat.ws_channel.name);
    const toXavier = nextEvent<{ content: { text: string } }>(heardByXavier, "chat.message.sent");
    const alert = nextEvent<{ data: { chat_id: number; enterprise_uuid: string } }>(xavierAlerts, "chat.message.received");
    expect((await send(bia, chat.id, "Olá, Xavier!")).status).toBe(201);
    expect((await toXavier).content.text).toBe("Olá, Xavier!");
    expect((await alert).data).toMatchObject({ chat_id: chat.id, enterprise_uuid: alfa.uuid });
    const toBia = nextEvent<{ content: { text: string } }>(heardByBia, "chat.message.sent");
    expect((await send(xavier, chat.id, "Oi, Bia!")).status).toBe(201);
    expect((await toBia).content.text).toBe("Oi, Bia!");

    // Beta's owner and Alfa's other member are not in it.
    for (const outsider of [bento, yara]) {
      await expect(subscribe(client(outsider), chat.ws_channel.name)).rejects.toThrow(/subscription .* failed/);
      expect((await api.call("GET", `/chats/${chat.id}`, { token: outsider.token })).status).toBe(404);
    }
  });

  it("sees and reaches only what was shared", async () => {
    const { alfa, beta, olga, xavier, yara, bento, bia } = await connectedPair();
    const geral = await privateChannel(bento, beta, `geral-${bento.user.id}`, [bia.user.id]);
    const publico = await api.call<{ data: Summary }>("POST", "/chats/channels", inScope(bento, beta, { body: { name: `aberto-${bento.user.id}`, visibility: "public" } }));
    const environment = await api.call<{ environment: { id: number } }>(
      "POST",
      "/environment",
      inScope(bento, beta, { body: { name: "Vendas Beta", photo: "📈", color: "#16a34a", permission: "private" } }),
    );
    const environmentChat = await api.call<{ data: Summary }>("GET", `/environment/${environment.body.environment.id}/chat`, { token: bento.token });
    expect(environmentChat.status).toBe(200);

    const cases: Array<[string, SignedIn, string, string, unknown, Enterprise, number]> = [
      ["Beta cannot open a direct chat with Alfa's unshared member", bia, "POST", "/chats/direct", { user_id: yara.user.id }, beta, 403],
      ["Beta cannot add Alfa's unshared member to a channel", bento, "POST", `/chats/${geral.id}/members`, { user_ids: [yara.user.id] }, beta, 422],
      ["Beta cannot create a channel with Alfa's unshared member", bento, "POST", "/chats/channels", { name: `com-yara-${bento.user.id}`, visibility: "private", members: [yara.user.id] }, beta, 422],
      ["Alfa cannot reach Beta's people it was not given", olga, "POST", "/chats/direct", { user_id: bia.user.id }, alfa, 403],
      ["the guest cannot start a chat with someone of Beta it shares nothing with", xavier, "POST", "/chats/direct", { user_id: bento.user.id }, alfa, 403],
      ["the guest cannot open a channel of Beta it is not in", xavier, "GET", `/chats/${geral.id}`, undefined, alfa, 404],
      ["the guest cannot join a public channel of Beta", xavier, "POST", `/chats/${publico.body.data.id}/toggle-list`, undefined, alfa, 404],
      ["the guest cannot open Beta's environment chats", xavier, "GET", `/chats/${environmentChat.body.data.id}`, undefined, alfa, 404],
      ["Beta adds the shared member to its channel", bento, "POST", `/chats/${geral.id}/members`, { user_ids: [xavier.user.id] }, beta, 200],
      ["the guest may not be made an admin", bento, "PATCH", `/chats/${geral.id}/members/${xavier.user.id}/role`, { role: "admin" }, beta, 422],
      ["the guest does not manage Beta's channel", xavier, "PATCH", `/chats/${geral.id}/settings`, { only_admins_can_post: true }, alfa, 403],
      ["the guest writes in the channel it was added to", xavier, "POST", `/chats/${geral.id}/messages`, { content: { text: "Olá, Beta!" } }, alfa, 201],
      ["the guest reaches Beta's people of that channel", xavier, "POST", "/chats/direct", { user_id: bia.user.id }, alfa, 201],
    ];
    for (const [what, who, method, path, body, scope, status] of cases) {
      const answer = await api.call(method, path, inScope(who, scope, body === undefined ? {} : { body }));
      expect(answer.status, `${what}: ${JSON.stringify(answer.body)}`).toBe(status);
    }

    const xavierChats = chatsOf(await directory(xavier, alfa));
    expect(xavierChats.map((c) => c.id).sort()).toEqual(expect.arrayContaining([geral.id]));
    expect(xavierChats.map((c) => c.id)).not.toContain(publico.body.data.id);
    expect(xavierChats.map((c) => c.id)).not.toContain(environmentChat.body.data.id);
    expect(xavierChats.find((c) => c.id === geral.id)).toMatchObject({ enterprise_id: alfa.id, is_external: true, is_shared: true, external_with: { name: beta.name } });
    // In Beta's pages the channel now reaches Alfa, and Xavier is its partner participant.
    expect((await directory(bia, beta)).connections.map((c) => c.id)).toContain(geral.id);
    const seenByBia = await api.call<{ data: { participants: Participant[] } }>("GET", `/chats/${geral.id}`, { token: bia.token });
    expect(seenByBia.body.data.participants.find((p) => p.user.id === xavier.user.id)).toMatchObject({ is_external: true, origin_enterprise: { name: alfa.name } });
    // The guest meets Beta's people of that channel in its own directory, and only them.
    expect((await directory(xavier, alfa)).external_people.map((p) => [p.id, p.is_invitee])).toEqual(
      expect.arrayContaining([
        [bento.user.id, false],
        [bia.user.id, false],
      ]),
    );
    const subscription = subscribe(client(xavier), publico.body.data.ws_channel.name);
    await expect(subscription).rejects.toThrow(/subscription .* failed/);
  });
});

describe("when the share ends", () => {
  it("takes the guest's sockets off the partner's channels at once and refuses them from then on", async () => {
    const { alfa, beta, olga, xavier, bento, bia, connection } = await connectedPair();
    const geral = await privateChannel(bento, beta, `time-${bento.user.id}`, [bia.user.id, xavier.user.id]);
    const direct = (await openDirect(bia, beta, xavier.user.id)).body.data;

    const xavierPusher = client(xavier);
    const heard: { event: string; channel?: string }[] = [];
    xavierPusher.connection.bind("message", (message: { event: string; channel?: string }) => heard.push(message));
    const ownChannel = `private-user.${xavier.user.id}`;
    const own = await subscribe(xavierPusher, ownChannel);
    const sidebar = await subscribe(xavierPusher, `private-enterprise.${alfa.id}.user.${xavier.user.id}`);
    const channels: Channel[] = await Promise.all([geral.ws_channel.name, direct.ws_channel.name].map((name) => subscribe(xavierPusher, name)));
    expect(channels).toHaveLength(2);

    const removed = nextEvent<{ data: { chat_id: number } }>(sidebar, "chat.membership.removed");
    const unshared = await api.call("DELETE", `enterprise-connections/${connection}/users/${xavier.user.id}`, inScope(olga, alfa));
    expect(unshared.status).toBe(200);
    expect([geral.id, direct.id]).toContain((await removed).data.chat_id);
    heard.length = 0;

    // What is said there now does not reach Xavier: a later event on his own channel arrives
    // after anything the chats' channels would have carried.
    expect((await send(bia, geral.id, "Só entre nós")).status).toBe(201);
    const sdk = new PusherServer({ appId: realtimeApp.id, key: realtimeApp.key, secret: realtimeApp.secret, host: service.realtimeHost, port: String(service.realtimePort), useTLS: false });
    await sdk.trigger([geral.ws_channel.name, direct.ws_channel.name], "chat.secret", { n: 1 });
    const last = nextEvent(own, "after");
    await sdk.trigger(ownChannel, "after", {});
    await last;
    expect(heard.filter((m) => m.channel === geral.ws_channel.name || m.channel === direct.ws_channel.name)).toEqual([]);

    for (const path of [`/chats/${geral.id}`, `/chats/${direct.id}`, `/chats/${direct.id}/messages`])
      expect((await api.call("GET", path, { token: xavier.token })).status, path).toBe(404);
    expect((await send(xavier, direct.id, "Ainda aí?")).status).toBe(404);
    await expect(subscribe(client(xavier), geral.ws_channel.name)).rejects.toThrow(/subscription .* failed/);

    // Beta keeps the direct chat's history, read-only, and lists Xavier no more.
    const kept = await api.call<{ data: Summary }>("GET", `/chats/${direct.id}`, { token: bia.token });
    expect(kept.body.data.is_blocked).toBe(true);
    expect((await send(bia, direct.id, "Olá?")).status).toBe(403);
    const seenByBia = await directory(bia, beta);
    expect(seenByBia.external_people).toEqual([]);
    expect(chatsOf(seenByBia).map((c) => c.id)).not.toContain(direct.id);
    const channel = await api.call<{ data: { participants: Participant[] } }>("GET", `/chats/${geral.id}`, { token: bia.token });
    expect(channel.body.data.participants.map((p) => p.user.id)).not.toContain(xavier.user.id);
  });

  it("ends with the connection too", async () => {
    const { alfa, beta, xavier, bento, bia, connection } = await connectedPair();
    const direct = (await openDirect(bia, beta, xavier.user.id)).body.data;
    expect((await api.call("DELETE", `enterprise-connections/${connection}`, inScope(bento, beta))).status).toBe(200);
    expect((await api.call("GET", `/chats/${direct.id}`, { token: xavier.token })).status).toBe(404);
    expect(chatsOf(await directory(xavier, alfa)).map((c) => c.id)).not.toContain(direct.id);
    expect((await directory(bia, beta)).external_people).toEqual([]);
  });
});

it("the demo's partner enterprise shares its owner with the demo team", async () => {
  const bruno = await api.signIn(demo.manager, demoPassword);
  const scope = { token: bruno.token, headers: { "X-Enterprise-Id": service.demoEnterpriseUuid } };
  const answer = await api.call<{ data: Directory }>("GET", "/chats/directories", scope);
  expect(answer.body.data.external_people).toEqual([
    expect.objectContaining({ name: "Diego Parceiro", is_invitee: true, origin_enterprise: expect.objectContaining({ name: "Parceira Demo" }) }),
  ]);
});
