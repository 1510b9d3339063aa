import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface Summary {
  id: number;
  kind: string;
  name: string;
  unread_messages: number;
  is_favorite: boolean;
  is_member: boolean;
  members_count: number;
  status: string;
  ws_channel: { name: string };
  avatar: { kind: string };
  user: { id: number; name: string } | null;
  enterprise_id: number;
  last_message: { sent_at: string; author: { name: string }; content: { text: string } } | null;
}

interface ListData {
  favorites: Summary[];
  channel: Summary[];
  environments: Summary[];
  directs: Summary[];
  connections: Summary[];
  total_unread_messages?: number;
  chats_style?: Record<string, unknown>;
}

interface Detail extends Summary {
  participants: Array<{ user: { id: number; name: string }; role: string }>;
  settings: { visibility: string; only_admins_can_post: boolean };
}

let service: RunningService;
let api: Api;
let owner: SignedIn;
let manager: SignedIn;
let member: SignedIn;
let stranger: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];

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

async function list(session: SignedIn, path = "/chats"): Promise<ListData> {
  const answer = await api.call<{ data: ListData }>("GET", path, scoped(session));
  expect(answer.status).toBe(200);
  return answer.body.data;
}

const all = (data: ListData) => [...data.favorites, ...data.channel, ...data.environments, ...data.directs, ...data.connections];
const named = (data: ListData, name: string) => all(data).find((chat) => chat.name === name);

async function chatNamed(session: SignedIn, name: string): Promise<Summary> {
  const chat = named(await list(session, "/chats/directories"), name);
  if (!chat) throw new Error(`no chat named ${name}`);
  return chat;
}

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  manager = await api.signIn(demo.manager, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  const email = `estranha.${Date.now()}@zibo.test`;
  await api.call("POST", "/user", { body: { name: "Pessoa Estranha", email, password: "senha1234" } });
  stranger = await api.signIn(email, "senha1234");
  await api.call("POST", "/enterprise", { token: stranger.token, body: { name: "Outra Empresa" } });
  const answer = await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: owner.token });
  enterprise = answer.body.enterprise;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
});
afterAll(async () => service?.stop());

describe("the chat list", () => {
  it("groups the listed chats with everything a sidebar row shows", async () => {
    const data = await list(owner);
    expect(data.favorites).toEqual([]);
    expect(data.connections).toEqual([]);
    expect(data.channel.map((chat) => chat.name).sort()).toEqual(["deploys", "diretoria", "geral", "suporte"]);
    expect(data.directs.map((chat) => chat.name).sort()).toEqual(["Bruno Gerente", "Carla Membro"]);
    expect(data.chats_style).toEqual({});

    const geral = named(data, "geral")!;
    expect(geral).toMatchObject({ kind: "channel", members_count: 3, avatar: { kind: "channel" }, is_favorite: false, enterprise_id: enterprise.id });
    expect(geral.ws_channel.name).toBe(`private-enterprise.${enterprise.id}.chat.${geral.id}`);
    expect(geral.last_message).toMatchObject({ author: { name: "Carla Membro" }, content: { text: "Combinado, estarei lá." } });
    expect(Number.isNaN(Date.parse(geral.last_message!.sent_at))).toBe(false);

    const bruno = named(data, "Bruno Gerente")!;
    expect(bruno).toMatchObject({ kind: "direct", unread_messages: 2, user: { id: manager.user.id }, avatar: { kind: "direct" } });
    // Nobody is on the presence channel in this test.
    expect(bruno.status).toBe("offline");
    const sum = all(data).reduce((total, chat) => total + chat.unread_messages, 0);
    expect(data.total_unread_messages).toBe(sum);
    expect(sum).toBeGreaterThan(0);
  });

  it("lists in the directories the public channels one has not joined, never another's private ones", async () => {
    const directories = await list(member, "/chats/directories");
    expect(named(directories, "suporte")).toMatchObject({ is_member: true });
    expect(named(directories, "diretoria")).toBeUndefined();
    const ownerDirectories = await list(owner, "/chats/directories");
    expect(named(ownerDirectories, "produto")).toMatchObject({ is_member: false, unread_messages: 0 });
    expect(named(await list(owner), "produto")).toBeUndefined();
  });

  it("favourites and un-favourites a chat", async () => {
    const geral = await chatNamed(manager, "geral");
    const on = await api.call<{ data: { is_favorite: boolean } }>("POST", `/chats/${geral.id}/favorite`, { token: manager.token });
    expect(on.body.data.is_favorite).toBe(true);
    let data = await list(manager);
    expect(data.favorites.map((chat) => chat.id)).toEqual([geral.id]);
    expect(data.channel.some((chat) => chat.id === geral.id)).toBe(false);

    const off = await api.call<{ data: { is_favorite: boolean } }>("POST", `/chats/${geral.id}/favorite`, { token: manager.token });
    expect(off.body.data.is_favorite).toBe(false);
    data = await list(manager);
    expect(data.favorites).toEqual([]);
  });

  it("hides a chat from the list and lists it again, keeping it in the directories", async () => {
    const suporte = await chatNamed(owner, "suporte");
    const hide = await api.call<{ data: { action: string } }>("POST", `/chats/${suporte.id}/toggle-list`, { token: owner.token });
    expect(hide.body.data.action).toBe("hidden");
    expect(named(await list(owner), "suporte")).toBeUndefined();
    expect(named(await list(owner, "/chats/directories"), "suporte")).toBeDefined();

    const show = await api.call<{ data: { action: string } }>("POST", `/chats/${suporte.id}/toggle-list`, { token: owner.token });
    expect(show.body.data.action).toBe("listed");
    expect(named(await list(owner), "suporte")).toBeDefined();
  });

  it("joins a public channel by listing it, and then lets its channel be heard", async () => {
    const produto = await chatNamed(owner, "produto");
    const pusher = client(owner);
    await expect(subscribe(pusher, produto.ws_channel.name)).rejects.toThrow(/subscription .* failed/);

    const join = await api.call<{ data: { action: string } }>("POST", `/chats/${produto.id}/toggle-list`, { token: owner.token });
    expect(join.body.data.action).toBe("listed");
    expect(named(await list(owner), "produto")).toMatchObject({ is_member: true, members_count: 3 });
    await subscribe(client(owner), produto.ws_channel.name);
  });
});

describe("one chat", () => {
  it("answers the detail with participants and settings", async () => {
    const diretoria = await chatNamed(owner, "diretoria");
    const answer = await api.call<{ data: Detail }>("GET", `/chats/${diretoria.id}`, { token: owner.token });
    expect(answer.status).toBe(200);
    expect(answer.body.data.settings).toEqual({ visibility: "private", only_admins_can_post: false });
    expect(answer.body.data.participants.map((p) => [p.user.name, p.role])).toEqual([
      ["Ana Dona", "owner"],
      ["Bruno Gerente", "member"],
    ]);
  });

  it.each([
    ["a participant", () => owner, 200],
    ["a member of the enterprise outside the private channel", () => member, 404],
    ["someone of another enterprise", () => stranger, 404],
  ])("refuses or answers %s", async (_who, session, status) => {
    const diretoria = await chatNamed(owner, "diretoria");
    const answer = await api.call("GET", `/chats/${diretoria.id}`, { token: session().token });
    expect(answer.status).toBe(status);
    if (status !== 200) expect(JSON.stringify(answer.body)).not.toContain("diretoria");
  });

  it("answers unknown chats and missing sessions as such", async () => {
    expect((await api.call("GET", "/chats/999999", { token: owner.token })).status).toBe(404);
    expect((await api.call("GET", "/chats/abc", { token: owner.token })).status).toBe(404);
    expect((await api.call("GET", "/chats/1")).status).toBe(401);
    expect((await api.call("POST", "/chats/999999/favorite", { token: owner.token })).status).toBe(404);
    expect((await api.call("GET", "/environment/999999/chat", { token: owner.token })).status).toBe(404);
  });

  it("keeps another enterprise's members out of its lists", async () => {
    expect((await api.call("GET", "/chats", scoped(stranger))).status).toBe(403);
    expect((await api.call("GET", "/chats/directories", scoped(stranger))).status).toBe(403);
    expect((await api.call("GET", "/chats", { token: owner.token })).status).toBe(422);
  });
});

describe("the environment chat", () => {
  it("is made on first use for whoever reaches the environment, and joins their list", async () => {
    const created = await api.call<{ environment: { id: number } }>(
      "POST",
      "/environment",
      scoped(owner, { body: { name: "Marketing", photo: "📣", color: "#16a34a", permission: "private" } }),
    );
    expect(created.status).toBe(201);
    const environmentId = created.body.environment.id;

    const first = await api.call<{ data: Detail }>("GET", `/environment/${environmentId}/chat`, { token: owner.token });
    expect(first.status).toBe(200);
    expect(first.body.data).toMatchObject({ kind: "environment", name: "Marketing", avatar: { kind: "environment", photo: "📣" } });
    const again = await api.call<{ data: Detail }>("GET", `/environment/${environmentId}/chat`, { token: owner.token });
    expect(again.body.data.id).toBe(first.body.data.id);
    expect(named(await list(owner), "Marketing")).toMatchObject({ kind: "environment", is_member: true });
    await subscribe(client(owner), first.body.data.ws_channel.name);

    // A member without access to the private environment sees nothing of it: the environment
    // refuses them, and its chat is as good as unknown.
    expect((await api.call("GET", `/environment/${environmentId}/chat`, { token: member.token })).status).toBe(403);
    expect((await api.call("GET", `/chats/${first.body.data.id}`, { token: member.token })).status).toBe(404);
    expect(named(await list(member, "/chats/directories"), "Marketing")).toBeUndefined();
    await expect(subscribe(client(member), first.body.data.ws_channel.name)).rejects.toThrow(/subscription .* failed/);
  });

  it("of a public environment opens to every member of the enterprise, added or not", async () => {
    const created = await api.call<{ environment: { id: number } }>(
      "POST",
      "/environment",
      scoped(owner, { body: { name: "Vitrine", photo: "🛍️", color: "#db2777", permission: "public" } }),
    );
    const chat = await api.call<{ data: Detail }>("GET", `/environment/${created.body.environment.id}/chat`, { token: member.token });
    expect(chat.status).toBe(200);
    expect(chat.body.data).toMatchObject({ kind: "environment", name: "Vitrine" });
    await subscribe(client(member), chat.body.data.ws_channel.name);
  });
});

describe("the sidebar arrangement", () => {
  it("stores the object whole and answers it back", async () => {
    const style = { sort: { channel: { "3": 0, "1": 1 }, favorites: {} }, collapsed: ["directs"], theme: { compact: true } };
    const put = await api.call<{ data: { chats_style: unknown } }>("PUT", "/chats/chats-style", scoped(manager, { body: { chats_style: style } }));
    expect(put.status).toBe(200);
    expect(put.body.data.chats_style).toEqual(style);
    expect((await list(manager)).chats_style).toEqual(style);
  });

  it.each([
    ["a text", "sort"],
    ["an array", []],
    ["a sort that is not an object", { sort: [1, 2] }],
    ["a section that is not an object", { sort: { channel: 3 } }],
    ["a position that is not a number", { sort: { channel: { "1": "0" } } }],
    ["nothing", undefined],
  ])("refuses %s and stores nothing", async (_case, value) => {
    const before = (await list(member)).chats_style;
    const body = value === undefined ? {} : { chats_style: value };
    const answer = await api.call("PUT", "/chats/chats-style", scoped(member, { body }));
    expect(answer.status).toBe(422);
    expect((await list(member)).chats_style).toEqual(before);
  });

  it("moves one item within a section's stored order", async () => {
    const data = await list(owner);
    const [a, b, c] = data.channel.map((chat) => chat.id);
    await api.call("PUT", "/chats/chats-style", scoped(owner, { body: { chats_style: { sort: { channel: { [a]: 0, [b]: 1, [c]: 2 } }, keep: 1 } } }));
    const moved = await api.call<{ data: { chats_style: { sort: { channel: Record<string, number> }; keep: number } } }>(
      "POST",
      "/chats/move-item",
      { token: owner.token, body: { chat_id: c, section: "channel", position: 0 } },
    );
    expect(moved.status).toBe(200);
    expect(moved.body.data.chats_style.sort.channel).toEqual({ [c]: 0, [a]: 1, [b]: 2 });
    expect(moved.body.data.chats_style.keep).toBe(1);
  });
});

describe("direct chats", () => {
  it("finds or creates one chat per pair, also when the calls race, and announces it once", async () => {
    const sidebar = await subscribe(client(member), `private-enterprise.${enterprise.id}.user.${member.user.id}`);
    const announced: Array<{ data: Summary }> = [];
    sidebar.bind("chat.created", (payload: { data: Summary }) => announced.push(payload));

    const calls = [
      ...Array.from({ length: 4 }, () => api.call<{ data: Summary }>("POST", "/chats/direct", scoped(manager, { body: { user_id: member.user.id } }))),
      ...Array.from({ length: 4 }, () => api.call<{ data: Summary }>("POST", "/chats/direct", scoped(member, { body: { user_id: manager.user.id } }))),
    ];
    const answers = await Promise.all(calls);
    expect(answers.filter((a) => a.status === 201)).toHaveLength(1);
    expect(answers.every((a) => a.status === 201 || a.status === 200)).toBe(true);
    const ids = new Set(answers.map((a) => a.body.data.id));
    expect(ids.size).toBe(1);
    expect(named(await list(manager), "Carla Membro")).toMatchObject({ kind: "direct", user: { id: member.user.id } });
    expect(named(await list(member), "Bruno Gerente")).toMatchObject({ kind: "direct", user: { id: manager.user.id } });

    await expect.poll(() => announced.length).toBe(1);
    // Each side hears the chat as it sees it: named after the other person.
    expect(announced[0]!.data).toMatchObject({ id: [...ids][0], kind: "direct", name: "Bruno Gerente", is_favorite: false });
    await api.call("POST", "/chats/direct", scoped(manager, { body: { user_id: member.user.id } }));
    await new Promise((resolve) => setTimeout(resolve, 200));
    expect(announced).toHaveLength(1);
  });

  it.each([
    ["oneself", () => owner.user.id, 422],
    ["someone outside the enterprise", () => stranger.user.id, 403],
    ["an unknown person", () => 987654, 403],
    ["no one", () => undefined, 422],
  ])("refuses a chat with %s", async (_case, userId, status) => {
    const answer = await api.call("POST", "/chats/direct", scoped(owner, { body: { user_id: userId() } }));
    expect(answer.status).toBe(status);
  });

  it("brings a hidden direct chat back when it is asked for again", async () => {
    const carla = named(await list(owner), "Carla Membro")!;
    await api.call("POST", `/chats/${carla.id}/toggle-list`, { token: owner.token });
    expect(named(await list(owner), "Carla Membro")).toBeUndefined();
    const again = await api.call<{ data: Summary }>("POST", "/chats/direct", scoped(owner, { body: { user_id: member.user.id } }));
    expect(again.status).toBe(200);
    expect(again.body.data.id).toBe(carla.id);
    expect(named(await list(owner), "Carla Membro")).toBeDefined();
  });
});

describe("realtime", () => {
  it("lets only participants hear a chat's channel", async () => {
    const diretoria = await chatNamed(owner, "diretoria");
    await subscribe(client(manager), diretoria.ws_channel.name);
    await expect(subscribe(client(member), diretoria.ws_channel.name)).rejects.toThrow(/subscription .* failed/);
    await expect(subscribe(client(stranger), diretoria.ws_channel.name)).rejects.toThrow(/subscription .* failed/);
    const elsewhere = diretoria.ws_channel.name.replace(`enterprise.${enterprise.id}.`, `enterprise.${enterprise.id + 1000}.`);
    await expect(subscribe(client(owner), elsewhere)).rejects.toThrow(/subscription .* failed/);
  });

  it("relays typing to the chat's channel and to the other participants' sidebars", async () => {
    const diretoria = await chatNamed(owner, "diretoria");
    const sidebar = await subscribe(client(manager), `private-enterprise.${enterprise.id}.user.${manager.user.id}`);
    const chatChannel = await subscribe(client(manager), diretoria.ws_channel.name);
    const onSidebar = nextEvent<{ data: Record<string, unknown> }>(sidebar, "chat.user.typing");
    const onChat = nextEvent<Record<string, unknown>>(chatChannel, "chat.user.typing");
    const answer = await api.call("POST", `/chats/${diretoria.id}/typing`, { token: owner.token, body: { is_typing: true } });
    expect(answer.status).toBe(200);
    const expected = { chat_id: diretoria.id, user_id: owner.user.id, user_name: "Ana Dona", is_typing: true };
    expect((await onSidebar).data).toEqual(expected);
    expect(await onChat).toEqual(expected);

    expect((await api.call("POST", `/chats/${diretoria.id}/typing`, { token: owner.token, body: { is_typing: "yes" } })).status).toBe(422);
    expect((await api.call("POST", `/chats/${diretoria.id}/typing`, { token: member.token, body: { is_typing: true } })).status).toBe(404);
  });

  it("announces away mode to the enterprise and shows it in direct chats", async () => {
    const channel = await subscribe(client(owner), `private-enterprise.${enterprise.id}`);
    await subscribe(client(manager), `presence-enterprise.${enterprise.id}`);
    const heard = nextEvent<Record<string, unknown>>(channel, "toggle.user.status");
    const answer = await api.call("POST", "/users/status", { token: manager.token, body: { status: "absent" } });
    expect(answer.status).toBe(200);
    expect(await heard).toEqual({ user_id: manager.user.id, user_name: "Bruno Gerente", status: "absent" });
    expect(named(await list(owner), "Bruno Gerente")?.status).toBe("absent");

    await api.call("POST", "/users/status", { token: manager.token, body: { status: "online" } });
    expect(named(await list(owner), "Bruno Gerente")?.status).toBe("online");
    expect((await api.call("POST", "/users/status", { token: manager.token, body: { status: "busy" } })).status).toBe(422);
  });
});

describe("people's colours", () => {
  it("are the ones they chose in the enterprise, wherever the enterprise shows them", async () => {
    // Carla picks her colour for the demo enterprise; a fresh account shows the service's default.
    expect((await api.call("PUT", `/user-icon-color/${enterprise.id}`, scoped(member, { body: { color: "verde" } }))).status).toBe(200);
    try {
      const members = await api.call<{ users: Array<{ user: { id: number; color?: string; color_icon_enterprise?: { color: string } } }> }>(
        "GET",
        `/enterprise/all-users/${enterprise.id}`,
        scoped(owner),
      );
      const carla = members.body.users.find((entry) => entry.user.id === member.user.id)!.user;
      expect(carla).toMatchObject({ color: "verde", color_icon_enterprise: { color: "verde" } });

      const geral = await chatNamed(owner, "geral");
      const detail = await api.call<{ data: { participants: Array<{ user: { id: number; color_icon_enterprise: { color: string } } }> } }>(
        "GET",
        `/chats/${geral.id}`,
        scoped(owner),
      );
      expect(detail.body.data.participants.find((p) => p.user.id === member.user.id)!.user.color_icon_enterprise.color).toBe("verde");

      const messages = await api.call<{ data: { paginate: { data: Array<{ author?: { id: number; color_icon_enterprise: { color: string } } }> } } }>(
        "GET",
        `/chats/${geral.id}/messages`,
        scoped(owner),
      );
      const byCarla = messages.body.data.paginate.data.filter((m) => m.author?.id === member.user.id);
      expect(byCarla.length).toBeGreaterThan(0);
      for (const message of byCarla) expect(message.author!.color_icon_enterprise.color).toBe("verde");

      const direct = named(await list(owner), "Carla Membro")!;
      expect((direct as unknown as { avatar: { color: string } }).avatar.color).toBe("verde");
    } finally {
      await api.call("PUT", `/user-icon-color/${enterprise.id}`, scoped(member, { body: { color: "" } }));
    }
  });
});
