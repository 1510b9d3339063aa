import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Api, type SignedIn } from "./support/api";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface Hit {
  id: number;
  chat_id: number;
  message: string;
  content: { text: string };
  sender: { name: string } | null;
  created_at: string;
}
interface ChatSummary {
  chat_id: number;
  chat_name: string;
  chat_type: string;
  messages_count: number;
}
interface Page<T> {
  data: T[];
  current_page: number;
  last_page: number;
  total: number;
}

let service: RunningService;
let api: Api;
let ana: SignedIn;
let bruno: SignedIn;
let carla: SignedIn;
let stranger: SignedIn;
let counter = 0;

const headers = () => ({ "X-Enterprise-Id": service.demoEnterpriseUuid });

async function search<T>(session: SignedIn, text: string, extra: Record<string, string | number> = {}) {
  const query = new URLSearchParams({ search: text, ...Object.fromEntries(Object.entries(extra).map(([k, v]) => [k, String(v)])) });
  return api.call<Page<T>>("GET", `/chats/search?${query}`, { token: session.token, headers: headers() });
}

async function hits(session: SignedIn, text: string, chatId: number, page = 1): Promise<Page<Hit>> {
  const answer = await search<Hit>(session, text, { chat_id: chatId, page });
  expect(answer.status, JSON.stringify(answer.body)).toBe(200);
  return answer.body;
}

async function chats(session: SignedIn, text: string): Promise<ChatSummary[]> {
  const answer = await search<ChatSummary>(session, text);
  expect(answer.status, JSON.stringify(answer.body)).toBe(200);
  return answer.body.data;
}

/** A channel of Ana's with a webhook, through which messages are written. */
async function channelWith(visibility: "public" | "private", members: number[]) {
  const created = await api.call<{ data: { id: number } }>("POST", "/chats/channels", {
    token: ana.token,
    headers: headers(),
    body: { name: `busca-${++counter}`, visibility, members },
  });
  const chatId = created.body.data.id;
  const webhook = await api.call<{ data: { url: string } }>("POST", `/chats/${chatId}/webhook`, { token: ana.token });
  const say = async (text: string) => {
    const answer = await fetch(webhook.body.data.url, { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify({ text }) });
    expect(answer.status).toBe(201);
  };
  return { chatId, say };
}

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
});
afterAll(async () => service?.stop());

describe("what a search may find", () => {
  it("finds messages of private channels only for their participants, and no longer after leaving", async () => {
    // The demo's private #diretoria (Ana and Bruno) asks about the budget.
    const found = await chats(bruno, "orcamento");
    expect(found).toEqual([expect.objectContaining({ chat_name: "diretoria", chat_type: "channel", messages_count: 1 })]);
    const diretoria = found[0]!.chat_id;
    expect((await hits(bruno, "orçamento trimestre", diretoria)).data.map((h) => h.message)).toEqual(["Fechamos o orçamento do trimestre?"]);

    expect(await chats(carla, "orcamento")).toEqual([]);
    expect((await search(carla, "orcamento", { chat_id: diretoria })).status).toBe(404);

    expect((await api.call("DELETE", `/chats/${diretoria}/members/${bruno.user.id}`, { token: bruno.token })).status).toBe(200);
    expect(await chats(bruno, "orcamento")).toEqual([]);
    expect((await search(bruno, "orcamento", { chat_id: diretoria })).status).toBe(404);
  });

  it("finds public channels' messages for every member of the enterprise, and nothing for others", async () => {
    const { chatId, say } = await channelWith("public", []);
    await say("Relatório trimestral zebrafish pronto");
    expect((await chats(carla, "zebrafish")).map((c) => c.chat_id)).toEqual([chatId]);
    expect((await search(stranger, "zebrafish")).status).toBe(403);
    expect((await search(stranger, "zebrafish", { chat_id: chatId })).status).toBe(404);
  });

  it("names a direct chat after the other person", async () => {
    expect(await chats(ana, "proposta")).toEqual([expect.objectContaining({ chat_type: "direct", chat_name: "Bruno Gerente" })]);
    expect(await chats(bruno, "proposta")).toEqual([expect.objectContaining({ chat_name: "Ana Dona" })]);
  });
});

describe("ranking and paging", () => {
  it("puts the closest match first", async () => {
    const { chatId, say } = await channelWith("private", [carla.user.id]);
    await say("o pipeline de deploy atrasou porque a fila de testes estava cheia e ninguém percebeu a tempo");
    await say("deploy");
    await say("nada a ver com o assunto");
    const ranked = await hits(carla, "deploy", chatId);
    expect(ranked.data.map((h) => h.message)).toEqual(["deploy", expect.stringContaining("pipeline de deploy")]);
    expect(ranked.data[0]).toMatchObject({ chat_id: chatId, sender: { name: "Webhook" } });

    // Prefixes match from three characters on; every word must match.
    expect((await hits(carla, "pipe fila", chatId)).total).toBe(1);
    expect((await hits(carla, "pipe inexistente", chatId)).total).toBe(0);

  });

  it("pages the hits, 20 to a page", async () => {
    const { chatId, say } = await channelWith("private", [carla.user.id]);
    for (let i = 0; i < 19; i++) await say(`lote numero ${i}`);
    // The webhook allows 20 posts at once, then one a second.
    await new Promise((resolve) => setTimeout(resolve, 2100));
    await say("lote numero 19");
    await say("lote numero 20");
    const first = await hits(carla, "lote", chatId);
    expect(first).toMatchObject({ current_page: 1, last_page: 2, total: 21 });
    expect(first.data).toHaveLength(20);
    const second = await hits(carla, "lote", chatId, 2);
    expect(second.data).toHaveLength(1);
    expect(new Set([...first.data, ...second.data].map((h) => h.id)).size).toBe(21);
    expect((await hits(carla, "lote", chatId, 9)).data).toEqual([]);
  });
});

describe("what is searched for", () => {
  it.each([
    ["one character", "a", 422],
    ["one character among spaces", "  a  ", 422],
    ["1,000 characters", "palavra ".repeat(125), 422],
    ["only symbols", "!!! (*) \\ ???", 200],
    ["regular-expression and query characters", 'geral* OR "x" (a|b) [c] NEAR(d)', 200],
    ["200 characters", "p".repeat(200), 200],
  ])("answers %s with %i", async (_case, text, status) => {
    const answer = await search<ChatSummary>(ana, text);
    expect(answer.status).toBe(status);
    if (status === 200) expect(answer.body.data).toEqual([]);
  });

  it("needs a session and an enterprise", async () => {
    expect((await api.call("GET", "/chats/search?search=bom")).status).toBe(401);
    expect((await api.call("GET", "/chats/search?search=bom", { token: ana.token })).status).toBe(422);
  });
});
