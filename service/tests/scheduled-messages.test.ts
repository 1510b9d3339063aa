// Scheduled messages: scheduling with its checks, the author's lists, cancelling, and the
// scheduler inside the service that sends each one at its time, as its author, once, also
// when it came due while the service was stopped.
import type { Channel } from "pusher-js";
import type Pusher from "pusher-js";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { newAccount, ownEnterprise } from "./support/accounts";
import { chatNamed, form, newestMessages, type FileRecord, type FormFileEntry } from "./support/chats";
import { pusherClient, subscribe } from "./support/realtime";
import { changeDatabase, demo, demoPassword, startService, type RunningService } from "./support/service";

interface Scheduled {
  id: number;
  chat_id: number;
  content: { text: string; medias: FileRecord[]; audio: FileRecord | null; audio_duration: number | null };
  scheduled_at: string;
  status: string;
  failure_reason: string | null;
  author: { id: number; name: string };
  message_id: number | null;
}

let service: RunningService;
let api: Api;
let ana: SignedIn;
let bruno: SignedIn;
let carla: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];

const scoped = (session: SignedIn, uuid = enterprise.uuid) => ({ token: session.token, headers: { "X-Enterprise-Id": uuid } });
const chat = (session: SignedIn, name: string) => chatNamed(api, session, enterprise.uuid, name);

/** The service's scheduling clock, moved on by `seconds`, as epoch milliseconds. */
async function clock(seconds = 0): Promise<number> {
  const answer = await api.call<{ data: { now: string } }>("POST", "/test/clock", { body: { advance_seconds: seconds } });
  expect(answer.status).toBe(200);
  return Date.parse(answer.body.data.now);
}

const inMinutes = async (minutes: number) => new Date((await clock()) + minutes * 60_000).toISOString();

function schedule(session: SignedIn, chatId: number, fields: Record<string, string | string[]>, files: FormFileEntry[] = [], on = api) {
  return on.call<{ data: Scheduled; errors?: Record<string, string[]> }>("POST", `/chats/${chatId}/messages/scheduled`, {
    token: session.token,
    rawBody: form(fields, files),
  });
}

async function userChannel(session: SignedIn): Promise<Channel> {
  const pusher = pusherClient(service, session.token);
  clients.push(pusher);
  return subscribe(pusher, `private-user.${session.user.id}`);
}

/** The first event of that name whose data passes the check. */
function eventWhere<T>(channel: Channel, event: string, check: (data: T) => boolean): Promise<T> {
  return new Promise((resolve) => {
    const handler = (data: T) => {
      if (!check(data)) return;
      channel.unbind(event, handler);
      resolve(data);
    };
    channel.bind(event, handler);
  });
}


beforeAll(async () => {
  service = await startService(["--test-clock"]);
  api = new Api(service.apiUrl);
  ana = await api.signIn(demo.owner, demoPassword);
  bruno = await api.signIn(demo.manager, demoPassword);
  carla = await api.signIn(demo.member, demoPassword);
  enterprise = (await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: ana.token })).body
    .enterprise;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
});
afterAll(async () => service?.stop());

describe("scheduling", () => {
  it("has the demo's member waiting on one message for tomorrow morning, and one already sent", async () => {
    const listed = await api.call<{ data: Scheduled[] }>("GET", "/chats/messages/scheduled", scoped(carla));
    const geral = await chat(carla, "geral");
    const [waiting, sent] = [listed.body.data.find((s) => s.status === "pending"), listed.body.data.find((s) => s.status === "sent")];
    expect(waiting).toMatchObject({ chat_id: geral.id, author: { id: carla.user.id } });
    expect(waiting!.scheduled_at).toMatch(/T12:00:00Z$/);  // 9h in Brasília
    expect(Date.parse(waiting!.scheduled_at)).toBeGreaterThan(Date.now());
    expect(sent?.message_id).toBeTruthy();
  });

  it("reads the time as UTC unless it carries a zone, and lists the entry for its author only", async () => {
    const produto = await chat(bruno, "produto");
    const plain = await schedule(bruno, produto.id, { "content[text]": "Lembrete da revisão", scheduled_at: "2099-01-02 09:00" });
    expect(plain.status).toBe(201);
    expect(plain.body.data).toMatchObject({
      chat_id: produto.id,
      content: { text: "Lembrete da revisão", medias: [], audio: null, audio_duration: null },
      scheduled_at: "2099-01-02T09:00:00Z",
      status: "pending",
      author: { id: bruno.user.id, name: "Bruno Gerente" },
      message_id: null,
    });
    const zoned = await schedule(bruno, produto.id, { "content[text]": "Outro", scheduled_at: "2099-01-02T09:00:00.500-03:00" });
    expect(zoned.body.data.scheduled_at).toBe("2099-01-02T12:00:00Z");

    const mine = await api.call<{ data: Scheduled[] }>("GET", `/chats/${produto.id}/messages/scheduled`, { token: bruno.token });
    expect(mine.body.data.map((s) => s.id)).toEqual([plain.body.data.id, zoned.body.data.id]);
    const theirs = await api.call<{ data: Scheduled[] }>("GET", `/chats/${produto.id}/messages/scheduled`, { token: carla.token });
    expect(theirs.body.data.map((s) => s.id)).not.toContain(plain.body.data.id);
    const everywhere = await api.call<{ data: Scheduled[] }>("GET", "/chats/messages/scheduled", scoped(bruno));
    expect(everywhere.body.data.map((s) => s.id)).toEqual(expect.arrayContaining([plain.body.data.id, zoned.body.data.id]));
  });

  it.each<[string, () => Promise<Record<string, string>>, string]>([
    ["a time already past", async () => ({ "content[text]": "atrasado", scheduled_at: await inMinutes(-1) }), "Por favor, escolha uma data e hora no futuro."],
    ["the present moment", async () => ({ "content[text]": "agora", scheduled_at: new Date(await clock()).toISOString() }), "Por favor, escolha uma data e hora no futuro."],
    ["nothing to send", async () => ({ "content[text]": "  ", scheduled_at: await inMinutes(30) }), "Por favor, digite uma mensagem ou adicione um anexo para agendar."],
    ["no time", async () => ({ "content[text]": "quando?" }), "Informe a data e a hora do envio."],
    ["a time that is no date", async () => ({ "content[text]": "x", scheduled_at: "2099-02-30T10:00:00Z" }), "A data e a hora do envio são inválidas."],
  ])("refuses %s", async (_what, fields, message) => {
    const geral = await chat(carla, "geral");
    const answer = await schedule(carla, geral.id, await fields());
    expect(answer.status).toBe(422);
    expect(answer.body).toMatchObject({ message });
  });

  it("keeps out those who may not write in the chat, or who look into another enterprise", async () => {
    const diretoria = await chat(ana, "diretoria");
    const at = await inMinutes(30);
    expect((await schedule(carla, diretoria.id, { "content[text]": "x", scheduled_at: at })).status).toBe(404);
    expect((await api.call("GET", `/chats/${diretoria.id}/messages/scheduled`, { token: carla.token })).status).toBe(404);

    const outsider = await newAccount(api, service);
    const other = await ownEnterprise(api, outsider);
    const geral = await chat(ana, "geral");
    expect((await schedule(outsider, geral.id, { "content[text]": "x", scheduled_at: at })).status).toBe(404);
    expect((await api.call("GET", "/chats/messages/scheduled", scoped(outsider))).status).toBe(403);
    const own = await api.call<{ data: Scheduled[] }>("GET", "/chats/messages/scheduled", scoped(outsider, other.uuid));
    expect(own.body.data).toEqual([]);

    changeDatabase(service, `UPDATE chats SET only_admins_can_post = 1 WHERE id = ${geral.id}`);
    const refused = await schedule(carla, geral.id, { "content[text]": "x", scheduled_at: at });
    changeDatabase(service, `UPDATE chats SET only_admins_can_post = 0 WHERE id = ${geral.id}`);
    expect(refused.status).toBe(403);
  });

  it("lets only the author cancel, and only while pending", async () => {
    const geral = await chat(ana, "geral");
    const entry = (await schedule(ana, geral.id, { "content[text]": "cancelável", scheduled_at: await inMinutes(60) }, [["content[medias][]", new Blob(["pauta"]), "pauta.txt"]]))
      .body.data;
    expect((await fetch(entry.content.medias[0]!.url)).status).toBe(200);
    const outsider = await newAccount(api, service);

    expect((await api.call("DELETE", `/chats/messages/scheduled/${entry.id}`, { token: outsider.token })).status).toBe(404);
    expect((await api.call("DELETE", `/chats/messages/scheduled/${entry.id}`, { token: bruno.token })).status).toBe(403);
    const events = await userChannel(ana);
    const cancelled = eventWhere<{ data: Scheduled }>(events, "chat.scheduled.updated", (e) => e.data.id === entry.id);
    expect((await api.call("DELETE", `/chats/messages/scheduled/${entry.id}`, { token: ana.token })).status).toBe(200);
    expect((await cancelled).data.status).toBe("cancelled");
    expect((await fetch(entry.content.medias[0]!.url)).status).toBe(404);
    expect((await api.call("DELETE", `/chats/messages/scheduled/${entry.id}`, { token: ana.token })).status).toBe(404);

    const sent = (await schedule(ana, geral.id, { "content[text]": "já foi", scheduled_at: await inMinutes(1) })).body.data;
    const delivered = eventWhere<{ data: Scheduled }>(events, "chat.scheduled.updated", (e) => e.data.id === sent.id && e.data.status === "sent");
    await clock(120);
    await delivered;
    const late = await api.call("DELETE", `/chats/messages/scheduled/${sent.id}`, { token: ana.token });
    expect(late.status).toBe(422);
  });
});

describe("delivery", () => {
  it("sends at its time as the author, once, with its files, mentions and live events", async () => {
    const geral = await chat(bruno, "geral");
    const text = `@Carla Membro o relatório sai às 9h ${Date.now()}`;
    const entry = (
      await schedule(bruno, geral.id, { "content[text]": text, "content[mentions][]": String(carla.user.id), scheduled_at: await inMinutes(90) }, [
        ["content[medias][]", new Blob(["números"], { type: "text/plain" }), "numeros.txt"],
      ])
    ).body.data;

    const brunoEvents = await userChannel(bruno);
    const carlaEvents = await userChannel(carla);
    const sentState = eventWhere<{ data: Scheduled }>(brunoEvents, "chat.scheduled.updated", (e) => e.data.id === entry.id && e.data.status === "sent");
    const received = eventWhere<{ data: { chat_id: number; last_message: { content: { text: string } } } }>(
      carlaEvents,
      "chat.message.received",
      (e) => e.data.last_message.content.text === text,
    );
    const chatPusher = pusherClient(service, carla.token);
    clients.push(chatPusher);
    const chatChannel = await subscribe(chatPusher, geral.ws_channel.name);
    const echoed = eventWhere<{ id: number; content: { text: string } }>(chatChannel, "chat.message.sent", (m) => m.content.text === text);

    await clock(60 * 60);  // not yet due
    expect((await newestMessages(api, bruno, geral.id)).some((m) => m.content.text === text)).toBe(false);
    await clock(60 * 60);
    const sent = (await sentState).data;
    expect(sent.message_id).toBeTruthy();
    expect((await echoed).id).toBe(sent.message_id);
    expect((await received).data.chat_id).toBe(geral.id);

    await clock(60);
    const copies = (await newestMessages(api, bruno, geral.id)).filter((m) => m.content.text === text);
    expect(copies).toHaveLength(1);
    expect(copies[0]).toMatchObject({ id: sent.message_id, author: { id: bruno.user.id }, content: { medias: [{ name: "numeros.txt" }] } });
    const notes = await api.call<{ data: { data: Array<{ notification_type: string; context: { message_id?: number } }> } }>(
      "GET",
      `notifications?enterprise_uuid=${enterprise.uuid}`,
      { token: carla.token },
    );
    expect(notes.body.data.data.some((n) => n.notification_type === "chat_mention" && n.context.message_id === sent.message_id)).toBe(true);
  });

  it("marks an entry failed, with the reason, when its chat no longer takes the author's messages", async () => {
    const geral = await chat(carla, "geral");
    const entry = (await schedule(carla, geral.id, { "content[text]": "vai falhar", scheduled_at: await inMinutes(5) })).body.data;
    const events = await userChannel(carla);
    const failed = eventWhere<{ data: Scheduled }>(events, "chat.scheduled.updated", (e) => e.data.id === entry.id && e.data.status !== "pending");
    changeDatabase(service, `UPDATE chats SET only_admins_can_post = 1 WHERE id = ${geral.id}`);
    try {
      await clock(10 * 60);
      expect((await failed).data).toMatchObject({ status: "failed", failure_reason: "Apenas admins podem enviar mensagens neste canal", message_id: null });
    } finally {
      changeDatabase(service, `UPDATE chats SET only_admins_can_post = 0 WHERE id = ${geral.id}`);
    }
    expect((await newestMessages(api, carla, geral.id)).some((m) => m.content.text === "vai falhar")).toBe(false);
  });

  it("sends, once, what came due while the service was stopped", async () => {
    let running = await startService();
    const restartApi = () => new Api(running.apiUrl);
    try {
      const owner = await restartApi().signIn(demo.owner, demoPassword);
      const geral = await chatNamed(restartApi(), owner, running.demoEnterpriseUuid, "geral");
      const text = `enquanto desligado ${Date.now()}`;
      const entry = (await schedule(owner, geral.id, { "content[text]": text, scheduled_at: "2099-06-01T09:00:00Z" }, [], restartApi())).body.data;
      await running.stop({ keepData: true });
      changeDatabase(running, `UPDATE chat_scheduled_messages SET scheduled_at = datetime('now', '-1 hour') WHERE id = ${entry.id}`);

      for (let start = 0; start < 2; start++) {
        running = await startService([], { dataDir: running.dataDir });
        const session = await restartApi().signIn(demo.owner, demoPassword);
        let listed: Scheduled | undefined;
        while (listed?.status !== "sent") {
          const answer = await restartApi().call<{ data: Scheduled[] }>("GET", `/chats/${geral.id}/messages/scheduled`, { token: session.token });
          listed = answer.body.data.find((s) => s.id === entry.id);
          if (listed?.status !== "sent") await new Promise((resolve) => setTimeout(resolve, 50));
        }
        const copies = (await newestMessages(restartApi(), session, geral.id)).filter((m) => m.content.text === text);
        expect(copies.map((m) => m.id)).toEqual([listed.message_id]);
        if (start === 0) await running.stop({ keepData: true });
      }
    } finally {
      await running.stop();
    }
  });
});
