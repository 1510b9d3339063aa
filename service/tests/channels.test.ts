import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { pngBytes } from "./support/accounts";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface Participant {
  user: { id: number; name: string };
  role: string;
}
interface Detail {
  id: number;
  name: string;
  description: string | null;
  kind: string;
  ws_channel: { name: string };
  avatar: { photo: string; color: string };
  participants: Participant[];
  settings: { visibility: string; only_admins_can_post: boolean };
}
interface Webhook {
  id: number;
  url: string;
  url_masked: boolean;
  active: boolean;
  name: string | null;
  chat?: { id: number; name: string };
}

let service: RunningService;
let api: Api;
let ana: SignedIn; // enterprise owner
let bruno: SignedIn; // enterprise manager
let carla: SignedIn; // enterprise member
let stranger: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];
let counter = 0;

function client(session: SignedIn): Pusher {
  const pusher = pusherClient(service, session.token);
  clients.push(pusher);
  return pusher;
}

const scoped = (session: SignedIn, extra: Record<string, unknown> = {}) => ({
  token: session.token,
  headers: { "X-Enterprise-Id": enterprise.uuid },
  ...extra,
});

async function createChannel(by: SignedIn, body: Record<string, unknown>): Promise<Detail> {
  const answer = await api.call<{ data: { id: number } }>("POST", "/chats/channels", scoped(by, { body }));
  expect(answer.status, JSON.stringify(answer.body)).toBe(201);
  return detail(by, answer.body.data.id);
}

async function detail(by: SignedIn, chatId: number): Promise<Detail> {
  const answer = await api.call<{ data: Detail }>("GET", `/chats/${chatId}`, { token: by.token });
  expect(answer.status).toBe(200);
  return answer.body.data;
}

const uniqueName = (prefix = "canal") => `${prefix}-${++counter}`;

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  ana = await api.signIn(demo.owner, demoPassword);
  bruno = await api.signIn(demo.manager, demoPassword);
  carla = await api.signIn(demo.member, demoPassword);
  const email = `estranha.${Date.now()}@zibo.test`;
  await api.call("POST", "/user", { body: { name: "Pessoa Estranha", email, password: "senha1234" } });
  stranger = await api.signIn(email, "senha1234");
  await api.call("POST", "/enterprise", { token: stranger.token, body: { name: "Outra Empresa" } });
  enterprise = (await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: ana.token }))
    .body.enterprise;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
});
afterAll(async () => service?.stop());

describe("who may manage a channel", () => {
  type Actor = "owner" | "chat admin" | "enterprise manager" | "member" | "outsider" | "stranger";
  const sessionOf = (actor: Actor) =>
    ({ owner: ana, "chat admin": carla, "enterprise manager": bruno, member: carla, outsider: carla, stranger })[actor];

  // Each case runs on a fresh private channel of Ana's with Bruno (a plain participant, but a
  // manager of the enterprise) and Carla (a plain member, promoted for "chat admin", left out
  // for "outsider"). Member operations aim at whichever of the two is not acting (adding one
  // who is in already changes nothing, but still needs the right).
  const operations: Array<[string, (chat: Detail, target: SignedIn) => [string, string, unknown?], boolean?]> = [
    ["rename", (chat) => ["PATCH", `/chats/${chat.id}`, { name: uniqueName("novo") }]],
    ["describe", (chat) => ["PATCH", `/chats/${chat.id}`, { description: "Sobre o canal" }]],
    ["change visibility", (chat) => ["PATCH", `/chats/${chat.id}/settings`, { visibility: "public" }]],
    ["restrict posting", (chat) => ["PATCH", `/chats/${chat.id}/settings`, { only_admins_can_post: true }]],
    ["add a member", (chat, target) => ["POST", `/chats/${chat.id}/members`, { user_ids: [target.user.id] }]],
    ["remove a member", (chat, target) => ["DELETE", `/chats/${chat.id}/members/${target.user.id}`]],
    ["promote a member", (chat, target) => ["PATCH", `/chats/${chat.id}/members/${target.user.id}/role`, { role: "admin" }]],
    ["read the webhook", (chat) => ["GET", `/chats/${chat.id}/webhook`]],
    ["create the webhook", (chat) => ["POST", `/chats/${chat.id}/webhook`]],
    ["switch the webhook off", (chat) => ["PATCH", `/chats/${chat.id}/webhook`, { active: false }], true],
    ["regenerate the webhook", (chat) => ["POST", `/chats/${chat.id}/webhook/regenerate`], true],
    ["delete the webhook", (chat) => ["DELETE", `/chats/${chat.id}/webhook`], true],
  ];
  const expected: Record<Actor, number> = {
    owner: 200,
    "chat admin": 200,
    "enterprise manager": 200,
    member: 403,
    outsider: 404,
    stranger: 404,
  };
  const cases = operations.flatMap(([name, request, needsWebhook]) =>
    (Object.keys(expected) as Actor[]).map((actor) => [name, actor, request, needsWebhook ?? false] as const),
  );

  it.each(cases)("%s as %s", async (name, actor, request, needsWebhook) => {
    const members = actor === "outsider" ? [bruno.user.id] : [bruno.user.id, carla.user.id];
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private", members });
    if (actor === "chat admin")
      expect((await api.call("PATCH", `/chats/${chat.id}/members/${carla.user.id}/role`, { token: ana.token, body: { role: "admin" } })).status).toBe(200);
    if (needsWebhook) expect((await api.call("POST", `/chats/${chat.id}/webhook`, { token: ana.token })).status).toBe(201);

    const session = sessionOf(actor);
    const target = session === bruno ? carla : bruno;
    const [method, path, body] = request(chat, target);
    const answer = await api.call(method, path, { token: session.token, body });
    const status = expected[actor] === 200 && method === "POST" && path.endsWith("/webhook") ? 201 : expected[actor];
    expect(answer.status, JSON.stringify(answer.body)).toBe(status);
    if (status === 404) expect(JSON.stringify(answer.body)).not.toContain(chat.name);
  });

  it("never lets the owner be removed, demoted or leave, nor anyone be made owner", async () => {
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private", members: [bruno.user.id, carla.user.id] });
    const call = (session: SignedIn, method: string, path: string, body?: unknown) => api.call(method, path, { token: session.token, body });
    expect((await call(bruno, "DELETE", `/chats/${chat.id}/members/${ana.user.id}`)).status).toBe(403);
    expect((await call(bruno, "PATCH", `/chats/${chat.id}/members/${ana.user.id}/role`, { role: "member" })).status).toBe(403);
    expect((await call(ana, "DELETE", `/chats/${chat.id}/members/${ana.user.id}`)).status).toBe(403);
    expect((await call(ana, "PATCH", `/chats/${chat.id}/members/${carla.user.id}/role`, { role: "owner" })).status).toBe(422);
    expect((await call(ana, "PATCH", `/chats/${chat.id}/members/${carla.user.id}/role`, { role: "boss" })).status).toBe(422);
    // A plain member cannot promote themselves.
    expect((await call(carla, "PATCH", `/chats/${chat.id}/members/${carla.user.id}/role`, { role: "admin" })).status).toBe(403);
    expect((await detail(ana, chat.id)).participants.map((p) => [p.user.name, p.role])).toEqual([
      ["Ana Dona", "owner"],
      ["Bruno Gerente", "member"],
      ["Carla Membro", "member"],
    ]);
  });
});

describe("creating a channel", () => {
  it("makes a private channel with its members, who hear of it live", async () => {
    const sidebar = await subscribe(client(carla), `private-enterprise.${enterprise.id}.user.${carla.user.id}`);
    const added = nextEvent<{ data: { id: number; name: string } }>(sidebar, "chat.membership.added");
    const name = uniqueName("Operações");
    const chat = await createChannel(ana, { name: `  ${name}  `, visibility: "private", color: "#dc2626", members: [carla.user.id, carla.user.id] });
    expect(chat).toMatchObject({ name, kind: "channel", settings: { visibility: "private", only_admins_can_post: false }, avatar: { color: "#dc2626" } });
    expect(chat.participants.map((p) => [p.user.id, p.role])).toEqual([
      [ana.user.id, "owner"],
      [carla.user.id, "member"],
    ]);
    expect((await added).data).toMatchObject({ id: chat.id, name });
    // Bruno, not invited, cannot open it.
    expect((await api.call("GET", `/chats/${chat.id}`, { token: bruno.token })).status).toBe(404);
  });

  it("takes an image and a colour from the form the client sends", async () => {
    const form = new FormData();
    form.append("name", uniqueName("fotos"));
    form.append("visibility", "public");
    form.append("color", "#16a34a");
    form.append("members[]", String(carla.user.id));
    form.append("image", new Blob([pngBytes], { type: "image/png" }), "canal.png");
    const answer = await api.call<{ data: { id: number; avatar: { photo: string } } }>("POST", "/chats/channels", scoped(ana, { rawBody: form }));
    expect(answer.status).toBe(201);
    expect(answer.body.data.avatar.photo).toMatch(/\/storage\/channel-photos\/.+\.png$/);
    // Public channels are joined, not invited to.
    expect((await detail(ana, answer.body.data.id)).participants).toHaveLength(1);
  });

  it.each([
    ["only spaces", { name: "    " }, "name"],
    ["31 characters", { name: "c".repeat(31) }, "name"],
    ["10,000 characters", { name: "c".repeat(10_000) }, "name"],
    ["a duplicate in another case", { name: "GERAL" }, "name"],
    ["an unknown visibility", { name: "x-vis", visibility: "secret" }, "visibility"],
    ["a colour that is not #rrggbb", { name: "x-cor", color: "red;" }, "color"],
    ["a member of another enterprise", { name: "x-member", visibility: "private", members: [0] }, "members"],
  ])("refuses %s", async (_case, body, field) => {
    const members = (body as { members?: number[] }).members ? [stranger.user.id] : undefined;
    const answer = await api.call<{ errors: Record<string, string[]> }>("POST", "/chats/channels", scoped(ana, { body: { ...body, ...(members ? { members } : {}) } }));
    expect(answer.status).toBe(422);
    expect(Object.keys(answer.body.errors)).toEqual([field]);
  });

  it("counts 30 accented characters as 30, not as their bytes", async () => {
    await createChannel(ana, { name: `${"ç".repeat(28)}${++counter}`.slice(0, 30) });
  });
});

describe("changing a channel", () => {
  it("renames and describes it for every participant's sidebar and the open conversation", async () => {
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private", members: [carla.user.id] });
    const sidebar = await subscribe(client(carla), `private-enterprise.${enterprise.id}.user.${carla.user.id}`);
    const conversation = await subscribe(client(carla), chat.ws_channel.name);
    const updated = nextEvent<{ data: { id: number; name: string } }>(sidebar, "chat.updated");
    const line = nextEvent<{ system: { kind: string; new_value: string }; author: { name: string } }>(conversation, "chat.system.event");

    const name = uniqueName("renomeado");
    const answer = await api.call<{ data: Detail }>("PATCH", `/chats/${chat.id}`, { token: ana.token, body: { name: ` ${name} ` } });
    expect(answer.status).toBe(200);
    expect(answer.body.data.name).toBe(name);
    expect((await updated).data).toMatchObject({ id: chat.id, name });
    expect(await line).toMatchObject({ system: { kind: "chat_renamed", new_value: name }, author: { name: "Ana Dona" } });

    // An empty description clears it; an unchanged name is not a change.
    await api.call("PATCH", `/chats/${chat.id}`, { token: ana.token, body: { description: "  Sobre  " } });
    expect((await detail(ana, chat.id)).description).toBe("Sobre");
    await api.call("PATCH", `/chats/${chat.id}`, { token: ana.token, body: { description: "   " } });
    expect((await detail(ana, chat.id)).description).toBeNull();
    expect((await api.call("PATCH", `/chats/${chat.id}`, { token: ana.token, body: { name } })).status).toBe(200);
    expect((await api.call("PATCH", `/chats/${chat.id}`, { token: ana.token, body: { name: "geral" } })).status).toBe(422);
    expect((await api.call("PATCH", `/chats/${chat.id}`, { token: ana.token, body: {} })).status).toBe(422);
  });

  it("answers only the settings and tells the open conversation", async () => {
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private", members: [carla.user.id] });
    const conversation = await subscribe(client(carla), chat.ws_channel.name);
    const heard = nextEvent<{ chat_id: number; settings: Detail["settings"] }>(conversation, "chat.settings.updated");
    const answer = await api.call<{ data: { settings: Detail["settings"] } }>("PATCH", `/chats/${chat.id}/settings`, {
      token: ana.token,
      body: { only_admins_can_post: true },
    });
    expect(answer.status).toBe(200);
    expect(answer.body.data.settings).toEqual({ only_admins_can_post: true, visibility: "private" });
    expect(await heard).toEqual({ chat_id: chat.id, settings: { only_admins_can_post: true, visibility: "private" } });
    expect((await api.call("PATCH", `/chats/${chat.id}/settings`, { token: ana.token, body: { only_admins_can_post: "maybe" } })).status).toBe(422);
    expect((await api.call("PATCH", `/chats/${chat.id}/settings`, { token: ana.token, body: {} })).status).toBe(422);
  });
});

describe("members", () => {
  it("adds several at once, removes one, who loses the conversation live, and lets members leave", async () => {
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private" });
    const added = await api.call<{ data: { participants: Participant[] }; message: string }>("POST", `/chats/${chat.id}/members`, {
      token: ana.token,
      body: { user_ids: [bruno.user.id, carla.user.id, bruno.user.id] },
    });
    expect(added.status).toBe(200);
    expect(added.body.message).toBe("2 membros adicionados.");
    expect(added.body.data.participants.map((p) => p.user.id)).toEqual([ana.user.id, bruno.user.id, carla.user.id]);

    const carlaSidebar = await subscribe(client(carla), `private-enterprise.${enterprise.id}.user.${carla.user.id}`);
    const removal = nextEvent<{ data: { chat_id: number; reason: string } }>(carlaSidebar, "chat.membership.removed");
    const removed = await api.call<{ message: string }>("DELETE", `/chats/${chat.id}/members/${carla.user.id}`, { token: ana.token });
    expect(removed.body.message).toBe("Carla Membro removido.");
    expect((await removal).data).toEqual({ chat_id: chat.id, reason: "removed" });
    expect((await api.call("GET", `/chats/${chat.id}`, { token: carla.token })).status).toBe(404);
    await expect(subscribe(client(carla), chat.ws_channel.name)).rejects.toThrow(/subscription .* failed/);

    expect((await api.call("DELETE", `/chats/${chat.id}/members/${bruno.user.id}`, { token: bruno.token })).status).toBe(200);
    expect((await detail(ana, chat.id)).participants.map((p) => p.user.id)).toEqual([ana.user.id]);
    expect((await api.call("POST", `/chats/${chat.id}/members`, { token: ana.token, body: { user_ids: [stranger.user.id] } })).status).toBe(422);
    expect((await api.call("POST", `/chats/${chat.id}/members`, { token: ana.token, body: { user_ids: "1" } })).status).toBe(422);
  });

  it("lets any participant of a public channel bring people in, but not of a private one", async () => {
    for (const [visibility, status] of [["public", 200], ["private", 403]] as const) {
      const chat = await createChannel(ana, { name: uniqueName(), visibility, members: visibility === "private" ? [carla.user.id] : [] });
      // Carla joins the public one as anyone may, by listing it.
      if (visibility === "public") expect((await api.call("POST", `/chats/${chat.id}/toggle-list`, { token: carla.token })).status).toBe(200);
      const answer = await api.call("POST", `/chats/${chat.id}/members`, { token: carla.token, body: { user_ids: [bruno.user.id] } });
      expect(answer.status, `${visibility}: ${JSON.stringify(answer.body)}`).toBe(status);
    }
  });
});

describe("the incoming webhook", () => {
  async function channelWithWebhook() {
    const chat = await createChannel(ana, { name: uniqueName(), visibility: "private", members: [carla.user.id] });
    const created = await api.call<{ data: Webhook }>("POST", `/chats/${chat.id}/webhook`, { token: ana.token, body: { name: "CI" } });
    expect(created.status).toBe(201);
    return { chat, webhook: created.body.data };
  }

  const post = (url: string, body: string, type = "application/json") =>
    fetch(url, { method: "POST", headers: { "Content-Type": type }, body });

  it("posts an outside tool's card into the channel, live, and shows the secret only once", async () => {
    const { chat, webhook } = await channelWithWebhook();
    expect(webhook).toMatchObject({ active: true, name: "CI", url_masked: false });
    expect(webhook.url).toMatch(new RegExp(`^${service.apiUrl}/hooks/chat/[A-Za-z0-9_-]{40,}$`));
    const secret = webhook.url.split("/").at(-1)!;

    const read = await api.call<{ data: Webhook }>("GET", `/chats/${chat.id}/webhook`, { token: ana.token });
    expect(read.body.data.url_masked).toBe(true);
    expect(read.body.data.url).not.toContain(secret);
    expect(read.body.data.url.endsWith(secret.slice(-4))).toBe(true);
    const listed = await api.call<{ data: Webhook[] }>("GET", `/enterprise/${enterprise.id}/webhooks`, { token: ana.token });
    expect(listed.body.data.find((w) => w.id === webhook.id)).toMatchObject({ chat: { id: chat.id, name: chat.name }, url_masked: true });
    expect(JSON.stringify(listed.body)).not.toContain(secret);

    const conversation = await subscribe(client(carla), chat.ws_channel.name);
    const userChannel = await subscribe(client(carla), `private-user.${carla.user.id}`);
    const sent = nextEvent<Record<string, unknown>>(conversation, "chat.message.sent");
    const received = nextEvent<{ data: { chat_id: number; unread_messages: number } }>(userChannel, "chat.message.received");
    const answer = await post(webhook.url, JSON.stringify({
      title: "Deploy <script>alert(1)</script>",
      status: "success",
      message: "Versão 1.2 publicada",
      url: "javascript:alert(1)",
      branch: "main",
    }));
    expect(answer.status).toBe(201);
    expect(await sent).toMatchObject({
      chat_id: chat.id,
      author: null,
      kind: "webhook",
      content: {
        text: "**Deploy <script>alert(1)</script>** ✅ Versão 1.2 publicada",
        webhook: { title: "Deploy <script>alert(1)</script>", status: "success", source: "CI", meta: { branch: "main" } },
        webhook_id: webhook.id,
      },
      system: { kind: "webhook", webhook_source: "CI", webhook_status: "success" },
    });
    expect(JSON.stringify(await sent)).not.toContain("javascript:");
    expect((await received).data).toMatchObject({ chat_id: chat.id, unread_messages: 1 });

    // A form post works as well.
    expect((await post(webhook.url, "title=Formul%C3%A1rio&text=ok", "application/x-www-form-urlencoded")).status).toBe(201);
  });

  it("answers 404 to a regenerated, switched-off or deleted address", async () => {
    const { chat, webhook } = await channelWithWebhook();
    const regenerated = await api.call<{ data: Webhook }>("POST", `/chats/${chat.id}/webhook/regenerate`, { token: ana.token });
    expect(regenerated.body.data.url_masked).toBe(false);
    expect(regenerated.body.data.url).not.toBe(webhook.url);
    expect((await post(webhook.url, '{"text":"old"}')).status).toBe(404);
    expect((await post(regenerated.body.data.url, '{"text":"new"}')).status).toBe(201);

    const off = await api.call<{ data: Webhook; message: string }>("PATCH", `/chats/${chat.id}/webhook`, { token: ana.token, body: { active: false } });
    expect(off.body).toMatchObject({ message: "Webhook desativado.", data: { active: false, url_masked: true } });
    expect((await post(regenerated.body.data.url, '{"text":"off"}')).status).toBe(404);
    await api.call("PATCH", `/chats/${chat.id}/webhook`, { token: ana.token, body: { active: true } });
    expect((await post(regenerated.body.data.url, '{"text":"on"}')).status).toBe(201);

    const renamed = await api.call<{ data: Webhook }>("PATCH", `/chats/${chat.id}/webhook`, { token: ana.token, body: { name: "   " } });
    expect(renamed.body.data.name).toBeNull();
    expect((await api.call("PATCH", `/chats/${chat.id}/webhook`, { token: ana.token, body: { active: "no" } })).status).toBe(422);
    expect((await api.call("POST", `/chats/${chat.id}/webhook`, { token: ana.token })).status).toBe(409);

    expect((await api.call("DELETE", `/chats/${chat.id}/webhook`, { token: ana.token })).status).toBe(200);
    expect((await post(regenerated.body.data.url, '{"text":"gone"}')).status).toBe(404);
    expect((await api.call<{ data: null }>("GET", `/chats/${chat.id}/webhook`, { token: ana.token })).body.data).toBeNull();
    expect((await post(`${service.apiUrl}/hooks/chat/not-a-secret-of-anything-0000`, '{"text":"x"}')).status).toBe(404);
  });

  it("refuses bodies that are too large, not JSON or empty, and posts that come too fast", async () => {
    const { webhook } = await channelWithWebhook();
    expect((await post(webhook.url, JSON.stringify({ text: "x".repeat(10_000_000) }))).status).toBe(413);
    const form = new FormData();
    form.append("text", "x".repeat(100_000));
    expect((await fetch(webhook.url, { method: "POST", body: form })).status).toBe(413);
    expect((await post(webhook.url, "{not json")).status).toBe(400);
    expect((await post(webhook.url, "{}")).status).toBe(422);
    expect((await post(webhook.url, "[1,2]")).status).toBe(400);

    const answers = [];
    for (let i = 0; i < 25; i++) answers.push(await post(webhook.url, JSON.stringify({ text: `rajada ${i}` })));
    const refused = answers.find((answer) => answer.status === 429);
    expect(refused).toBeDefined();
    expect(Number(refused!.headers.get("retry-after"))).toBeGreaterThanOrEqual(1);
  });

  it("exists only on channels", async () => {
    const direct = await api.call<{ data: { id: number } }>("POST", "/chats/direct", scoped(ana, { body: { user_id: carla.user.id } }));
    expect((await api.call("POST", `/chats/${direct.body.data.id}/webhook`, { token: ana.token })).status).toBe(422);
  });
});
