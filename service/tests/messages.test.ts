import { createServer, type IncomingMessage, type Server, type ServerResponse } from "node:http";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { changeDatabase, demo, demoPassword, startService, type RunningService } from "./support/service";

interface Message {
  id: number;
  chat_id: number;
  kind: string;
  nonce: string | null;
  content: {
    text: string;
    medias: Array<{ id: number; url: string; name: string; type: string; size: number }>;
    audio: { url: string; duration: number } | null;
  };
  author: { id: number; name: string } | null;
  sent_at: string;
  edited_at: string | null;
  deleted_at: string | null;
  parent: { id: number; text: string; author: { name: string } } | null;
  forwarded_from: { chat: { name: string }; author: { name: string }; text: string; medias: unknown[] } | null;
  reactions: Record<string, Array<{ id: number; name: string }>>;
}

interface Page {
  data: Message[];
  current_page: number;
  last_page: number;
}

interface ChatSummary {
  id: number;
  name: string;
  unread_messages: number;
  ws_channel: { name: string };
}

let service: RunningService;
let api: Api;
let ana: SignedIn;
let bruno: SignedIn;
let carla: SignedIn;
let enterprise: EnterpriseRecord;
const pageServers: Server[] = [];
let pagePort = 0;
const clients: Pusher[] = [];

function client(session: SignedIn): Pusher {
  const pusher = pusherClient(service, session.token);
  clients.push(pusher);
  return pusher;
}

const scoped = (session: SignedIn) => ({ token: session.token, headers: { "X-Enterprise-Id": enterprise.uuid } });

async function chatNamed(session: SignedIn, name: string): Promise<ChatSummary> {
  const answer = await api.call<{ data: Record<string, ChatSummary[]> }>("GET", "/chats/directories", scoped(session));
  const all = Object.values(answer.body.data).flatMap((group) => (Array.isArray(group) ? group : []));
  const chat = all.find((entry) => entry.name === name);
  if (!chat) throw new Error(`no chat named ${name}`);
  return chat;
}

function form(fields: Record<string, string | string[]>, files: Array<[string, Blob, string]> = []): FormData {
  const body = new FormData();
  for (const [name, value] of Object.entries(fields)) for (const one of Array.isArray(value) ? value : [value]) body.append(name, one);
  for (const [name, blob, filename] of files) body.append(name, blob, filename);
  return body;
}

async function send(session: SignedIn, chatId: number, text: string, extra: Record<string, string | string[]> = {}) {
  return api.call<{ data: Message }>("POST", `/chats/${chatId}/messages`, {
    token: session.token,
    rawBody: form({ "content[text]": text, ...extra }),
  });
}

async function history(session: SignedIn, chatId: number, query = ""): Promise<Page> {
  const answer = await api.call<{ data: { paginate: Page } }>("GET", `/chats/${chatId}/messages${query}`, { token: session.token });
  expect(answer.status).toBe(200);
  return answer.body.data.paginate;
}

const sql = (statement: string) => changeDatabase(service, statement);

beforeAll(async () => {
  // Pages for link previews are served on a second loopback address, the one exception the
  // service is told to allow; everything else on loopback stays refused.
  const pages = (request: IncomingMessage, response: ServerResponse) => {
    if (request.url === "/article") {
      response.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      response.end(
        `<html><head><title>Plain title</title><meta property="og:title" content="Artigo &amp; &lt;script&gt;alert(1)&lt;/script&gt;">` +
          `<meta property="og:image" content="/cover.png"><meta name="description" content="Resumo do artigo"></head><body></body></html>`,
      );
    } else if (request.url === "/to-loopback") {
      response.writeHead(302, { Location: `http://127.0.0.1:${pagePort}/article` });
      response.end();
    } else if (request.url === "/to-article") {
      response.writeHead(301, { Location: "/article" });
      response.end();
    } else if (request.url === "/slow") {
      // Never answers: the time cap ends the fetch.
    } else {
      response.writeHead(404);
      response.end();
    }
  };
  // The same pages on 127.0.0.1 too, so that a refusal there is the guard's, not a closed port.
  const listen = (host: string, port: number) =>
    new Promise<number>((resolve) => {
      const server = createServer(pages);
      pageServers.push(server);
      server.listen(port, host, () => resolve((server.address() as { port: number }).port));
    });
  pagePort = await listen("127.0.0.1", 0);
  await listen("127.0.0.2", pagePort);

  service = await startService(["--link-preview-allow", "127.0.0.2", "--link-preview-timeout", "1500"]);
  api = new Api(service.apiUrl);
  ana = await api.signIn(demo.owner, demoPassword);
  bruno = await api.signIn(demo.manager, demoPassword);
  carla = await api.signIn(demo.member, demoPassword);
  const answer = await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: ana.token });
  enterprise = answer.body.enterprise;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
});
afterAll(async () => {
  await service?.stop();
  for (const server of pageServers) server.close();
});

describe("sending", () => {
  it("delivers a message live on the chat's channel with its nonce, and counts it unread for the others", async () => {
    const direct = await chatNamed(ana, "Bruno Gerente");
    const chatChannel = await subscribe(client(bruno), direct.ws_channel.name);
    const userChannel = await subscribe(client(bruno), `private-user.${bruno.user.id}`);
    const heard = nextEvent<Message>(chatChannel, "chat.message.sent");
    const received = nextEvent<{
      data: { chat_id: number; unread_messages: number; total_unread_messages: number; last_message: Message; enterprise_uuid: string; channel: string };
    }>(
      userChannel,
      "chat.message.received",
    );

    const sent = await send(ana, direct.id, "Oi *Bruno*", { nonce: "n-live-1" });
    expect(sent.status).toBe(201);
    expect(sent.body.data).toMatchObject({ chat_id: direct.id, nonce: "n-live-1", content: { text: "Oi *Bruno*", medias: [], audio: null } });
    expect(await heard).toMatchObject({ id: sent.body.data.id, nonce: "n-live-1", author: { id: ana.user.id } });
    const note = (await received).data;
    expect(note).toMatchObject({ chat_id: direct.id, enterprise_uuid: enterprise.uuid, channel: `chat.direct.${direct.id}` });
    expect(note.unread_messages).toBeGreaterThan(0);
    expect(note.last_message.id).toBe(sent.body.data.id);
    const listed = await api.call<{ data: { total_unread_messages: number } }>("GET", "/chats", scoped(bruno));
    expect(note.total_unread_messages).toBe(listed.body.data.total_unread_messages);
    expect(note.total_unread_messages).toBeGreaterThanOrEqual(note.unread_messages);
  });

  it("answers a retried send with the first message, and keeps two quick sends of the same text apart", async () => {
    const direct = await chatNamed(ana, "Carla Membro");
    const first = await send(ana, direct.id, "ok", { nonce: "retry-1" });
    const retried = await send(ana, direct.id, "ok", { nonce: "retry-1" });
    expect(first.status).toBe(201);
    expect(retried.status).toBe(200);
    expect(retried.body.data.id).toBe(first.body.data.id);
    // The same nonce from someone else, or in another chat, is another message.
    const other = await send(carla, direct.id, "ok", { nonce: "retry-1" });
    expect(other.body.data.id).not.toBe(first.body.data.id);

    const [a, b] = await Promise.all([send(ana, direct.id, "ok", { nonce: "quick-a" }), send(ana, direct.id, "ok", { nonce: "quick-b" })]);
    expect(a.body.data.id).not.toBe(b.body.data.id);
    const newest = await history(ana, direct.id);
    const oks = newest.data.filter((m) => m.content.text === "ok" && m.author?.id === ana.user.id);
    expect(oks.map((m) => m.nonce).sort()).toEqual(["quick-a", "quick-b", "retry-1"]);
  });

  it.each([
    ["an empty message", () => form({ "content[text]": "   " }), 422],
    ["a text over 20,000 characters", () => form({ "content[text]": "a".repeat(20_001) }), 422],
    ["a malformed nonce", () => form({ "content[text]": "x", nonce: "<script>" }), 422],
    ["eleven files", () => form({}, Array.from({ length: 11 }, (_, i) => ["content[medias][]", new Blob(["x"]), `f${i}.txt`] as [string, Blob, string])), 422],
    ["a file over 50 MB", () => form({}, [["content[medias][]", new Blob([new Uint8Array(52_428_801)]), "grande.bin"]]), 413],
  ])("refuses %s", async (_what, body, status) => {
    const geral = await chatNamed(ana, "geral");
    const before = await history(ana, geral.id);
    const answer = await api.call("POST", `/chats/${geral.id}/messages`, { token: ana.token, rawBody: body() });
    expect(answer.status).toBe(status);
    expect(answer.body.message).toBeTruthy();
    expect((await history(ana, geral.id)).data.at(-1)?.id).toBe(before.data.at(-1)?.id);
  });

  it("accepts a text of exactly 20,000 characters, hostile markup kept as it was written", async () => {
    const geral = await chatNamed(ana, "geral");
    const text = `<img src=x onerror=alert(1)> \u202Eevil ${"é".repeat(19_970)}`.slice(0, 20_000);
    const answer = await send(ana, geral.id, text);
    expect(answer.status).toBe(201);
    expect(answer.body.data.content.text).toBe(text);
  });

  it("stores attachments, serves them as inert bytes and lists them on the files tab", async () => {
    const produto = await chatNamed(carla, "produto");
    const png = new Blob([Uint8Array.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3])], { type: "image/png" });
    const html = new Blob(["<script>alert(1)</script>"], { type: "text/html" });
    const sent = await api.call<{ data: Message }>("POST", `/chats/${produto.id}/messages`, {
      token: carla.token,
      rawBody: form({ "content[text]": "Anexos" }, [
        ["content[medias][]", png, "foto.png"],
        ["content[medias][]", html, "../../pagina.html"],
      ]),
    });
    expect(sent.status).toBe(201);
    const [photo, page] = sent.body.data.content.medias;
    expect(photo).toMatchObject({ name: "foto.png", type: "image/png", size: 11 });
    expect(page).toMatchObject({ name: "pagina.html", type: "text/html" });

    const served = await fetch(page!.url);
    expect(served.status).toBe(200);
    expect(served.headers.get("content-type")).toBe("application/octet-stream");
    expect(served.headers.get("x-content-type-options")).toBe("nosniff");
    expect((await fetch(photo!.url)).headers.get("content-type")).toBe("image/png");

    const files = await api.call<{ data: { data: Array<{ name: string; kind: string; message: { id: number; sender: { name: string } } }>; total: number } }>(
      "GET",
      `/chats/${produto.id}/files?per_page=24&page=1`,
      { token: carla.token },
    );
    expect(files.body.data.data.map((f) => [f.name, f.kind])).toEqual([
      ["pagina.html", "file"],
      ["foto.png", "image"],
    ]);
    expect(files.body.data.data[0]!.message).toMatchObject({ id: sent.body.data.id, sender: { name: "Carla Membro" } });
    const searched = await api.call<{ data: { data: Array<{ name: string }> } }>("GET", `/chats/${produto.id}/files?search=FOTO`, { token: carla.token });
    expect(searched.body.data.data.map((f) => f.name)).toEqual(["foto.png"]);
  });

  it("keeps people out of chats they may not write in", async () => {
    const diretoria = await chatNamed(ana, "diretoria");
    expect((await send(carla, diretoria.id, "posso entrar?")).status).toBe(404);
    expect((await api.call("GET", `/chats/${diretoria.id}/messages`, { token: carla.token })).status).toBe(404);

    sql(`UPDATE chats SET only_admins_can_post = 1 WHERE id = ${diretoria.id}`);
    const refused = await send(bruno, diretoria.id, "membro comum");
    expect(refused.status).toBe(403);
    expect(refused.body.message).toBe("Apenas admins podem enviar mensagens neste canal");
    expect((await send(ana, diretoria.id, "a dona pode")).status).toBe(201);
    sql(`UPDATE chats SET only_admins_can_post = 0 WHERE id = ${diretoria.id}`);
  });

  it("tells the people a message mentions, in their notification centre", async () => {
    const geral = await chatNamed(ana, "geral");
    const mentions = async () => {
      const listed = await api.call<{ data: { data: Array<{ notification_type: string; context: { message_id?: number } }> } }>(
        "GET",
        `notifications?enterprise_uuid=${enterprise.uuid}`,
        { token: bruno.token },
      );
      return listed.body.data.data.filter((n) => n.notification_type === "chat_mention");
    };
    const before = (await mentions()).length;
    const sent = await send(ana, geral.id, "@Bruno Gerente pode ver?", { "content[mentions][]": String(bruno.user.id) });
    expect(sent.status).toBe(201);
    const after = await mentions();
    expect(after.length).toBe(before + 1);
    // The message's id lets the client tell this notification from the chat alert of the same message.
    expect(after.map((n) => n.context.message_id)).toContain(sent.body.data.id);
  });

  it("replies only to messages of the same chat, and shows what is answered", async () => {
    const geral = await chatNamed(ana, "geral");
    const direct = await chatNamed(ana, "Bruno Gerente");
    const elsewhere = await send(ana, direct.id, "outra conversa");
    expect((await send(ana, geral.id, "resposta", { parent_id: String(elsewhere.body.data.id) })).status).toBe(422);

    const question = await send(bruno, geral.id, "Alguém viu o relatório?");
    const reply = await send(carla, geral.id, "Vi sim", { parent_id: String(question.body.data.id) });
    expect(reply.status).toBe(201);
    expect(reply.body.data.parent).toMatchObject({ id: question.body.data.id, text: "Alguém viu o relatório?", author: { name: "Bruno Gerente" } });
  });
});

describe("history", () => {
  it("pages from the newest, each page oldest first, and a before_id cursor stays stable under concurrent sends", async () => {
    const suporte = await chatNamed(ana, "suporte");
    for (let i = 1; i <= 45; i++) await send(ana, suporte.id, `histórico ${i}`);

    const first = await history(ana, suporte.id, "?page=1&per_page=20");
    expect(first.current_page).toBe(1);
    expect(first.last_page).toBe(2);
    const ids = first.data.map((m) => m.id);
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(first.data.at(-1)?.content.text).toBe("histórico 45");

    // Others keep writing while the older pages are read.
    const seen = new Set(ids);
    let oldest = first.data[0]!.id;
    let page = first;
    let number = 1;
    while (page.current_page < page.last_page) {
      number += 1;
      const [next] = await Promise.all([
        history(ana, suporte.id, `?page=${number}&per_page=20&before_id=${oldest}`),
        send(carla, suporte.id, `novidade ${number}`),
        send(bruno, suporte.id, `outra novidade ${number}`),
      ]);
      for (const message of next.data) {
        expect(seen.has(message.id)).toBe(false);
        expect(message.id).toBeLessThan(oldest);
        seen.add(message.id);
      }
      expect(next.data.at(-1)!.id).toBeLessThan(oldest);
      oldest = next.data[0]!.id;
      page = next;
    }
    // Every message written before the first page was read appears once, none of the later ones.
    const everything = await history(ana, suporte.id, "?page=1&per_page=100");
    const before = everything.data.filter((m) => m.id <= ids.at(-1)!);
    expect(before.every((m) => seen.has(m.id))).toBe(true);
    expect(seen.size).toBe(before.length);
  });
});

describe("editing and deleting", () => {
  it("lets the author edit and delete within five minutes, announced to the chat", async () => {
    const geral = await chatNamed(ana, "geral");
    const channel = await subscribe(client(carla), geral.ws_channel.name);
    const message = (await send(bruno, geral.id, "Reunião às 10h")).body.data;

    const updatedEvent = nextEvent<Message>(channel, "chat.message.updated");
    const edited = await api.call<{ data: Message }>("PUT", `/chats/messages/${message.id}`, { token: bruno.token, body: { content: { text: "  Reunião às 11h  " } } });
    expect(edited.status).toBe(200);
    expect(edited.body.data.content.text).toBe("Reunião às 11h");
    expect(edited.body.data.edited_at).toBeTruthy();
    expect(await updatedEvent).toMatchObject({ id: message.id, content: { text: "Reunião às 11h" } });

    const deletedEvent = nextEvent<{ message_id: number }>(channel, "chat.message.deleted");
    expect((await api.call("DELETE", `/chats/messages/${message.id}`, { token: bruno.token })).status).toBe(200);
    expect(await deletedEvent).toMatchObject({ message_id: message.id });
    const kept = (await history(ana, geral.id)).data.find((m) => m.id === message.id);
    expect(kept).toMatchObject({ content: { text: "" } });
    expect(kept?.deleted_at).toBeTruthy();
    expect((await api.call("PUT", `/chats/messages/${message.id}`, { token: bruno.token, body: { content: { text: "volta" } } })).status).toBe(422);
  });

  it("refuses other people's messages, empty edits and anything past the window", async () => {
    const geral = await chatNamed(ana, "geral");
    const message = (await send(bruno, geral.id, "minha mensagem")).body.data;
    expect((await api.call("PUT", `/chats/messages/${message.id}`, { token: ana.token, body: { content: { text: "da dona" } } })).status).toBe(403);
    expect((await api.call("DELETE", `/chats/messages/${message.id}`, { token: ana.token })).status).toBe(403);
    expect((await api.call("PUT", `/chats/messages/${message.id}`, { token: bruno.token, body: { content: { text: "   " } } })).status).toBe(422);
    expect((await api.call("DELETE", `/chats/messages/999999`, { token: bruno.token })).status).toBe(404);

    sql(`UPDATE chat_messages SET sent_at = datetime('now', '-301 seconds') WHERE id = ${message.id}`);
    const late = await api.call("PUT", `/chats/messages/${message.id}`, { token: bruno.token, body: { content: { text: "tarde demais" } } });
    expect(late.status).toBe(403);
    expect(late.body.message).toBe("Não é mais possível editar — passou de 5 minutos");
    expect((await api.call("DELETE", `/chats/messages/${message.id}`, { token: bruno.token })).status).toBe(403);
  });
});

describe("reactions and forwarding", () => {
  it("toggles a reaction per person and emoji, announced with the whole map", async () => {
    const geral = await chatNamed(ana, "geral");
    const channel = await subscribe(client(ana), geral.ws_channel.name);
    const message = (await send(carla, geral.id, "Feito!")).body.data;
    const react = (session: SignedIn, emoji: string) =>
      api.call<{ data: { reactions: Message["reactions"] } }>("POST", `/chats/messages/${message.id}/reactions`, { token: session.token, body: { emoji } });

    const event = nextEvent<{ message_id: number; reactions: Message["reactions"] }>(channel, "chat.message.reaction.updated");
    expect((await react(ana, "👍")).status).toBe(200);
    expect(await event).toMatchObject({ message_id: message.id, reactions: { "👍": [{ id: ana.user.id, name: "Ana Dona" }] } });
    const both = await react(bruno, "👍");
    expect(both.body.data.reactions["👍"]?.map((u) => u.id)).toEqual([ana.user.id, bruno.user.id]);
    const off = await react(ana, "👍");
    expect(off.body.data.reactions).toEqual({ "👍": [{ id: bruno.user.id, name: "Bruno Gerente" }] });
    for (const bad of ["", "abc", "<b>", " ", "x".repeat(80)]) expect((await react(ana, bad)).status).toBe(422);
  });

  it("forwards to several chats with a comment, refusing chats one may not write in", async () => {
    const geral = await chatNamed(ana, "geral");
    const produto = await chatNamed(carla, "produto");
    const direct = await chatNamed(carla, "Ana Dona");
    const diretoria = await chatNamed(ana, "diretoria");
    const original = (await send(carla, produto.id, "Protótipo pronto")).body.data;

    const refused = await api.call("POST", `/chats/messages/${original.id}/forward`, {
      token: carla.token,
      rawBody: form({ "chat_ids[]": [String(geral.id), String(diretoria.id)] }),
    });
    expect(refused.status).toBe(404);

    const forwarded = await api.call<{ data: Message[] }>("POST", `/chats/messages/${original.id}/forward`, {
      token: carla.token,
      rawBody: form({ "chat_ids[]": [String(geral.id), String(direct.id)], "content[text]": "Olhem isso" }),
    });
    expect(forwarded.status).toBe(200);
    expect(forwarded.body.data.map((m) => m.chat_id).sort()).toEqual([geral.id, direct.id].sort());
    expect(forwarded.body.data[0]).toMatchObject({
      content: { text: "Olhem isso" },
      forwarded_from: { chat: { name: "produto" }, author: { name: "Carla Membro" }, text: "Protótipo pronto" },
    });
    // Editing the original later does not change what was passed on.
    await api.call("PUT", `/chats/messages/${original.id}`, { token: carla.token, body: { content: { text: "mudei" } } });
    const inGeral = (await history(ana, geral.id)).data.find((m) => m.forwarded_from?.text === "Protótipo pronto");
    expect(inGeral).toBeDefined();
  });
});

describe("read marks", () => {
  it("brings the reader's counters down and tells their other windows", async () => {
    const direct = await chatNamed(bruno, "Ana Dona");
    for (const text of ["um", "dois", "três"]) await send(ana, direct.id, text);
    const unread = (await chatNamed(bruno, "Ana Dona")).unread_messages;
    expect(unread).toBeGreaterThanOrEqual(3);
    const newest = (await history(bruno, direct.id)).data.at(-1)!;

    const userChannel = await subscribe(client(bruno), `private-user.${bruno.user.id}`);
    const readed = nextEvent<{ data: { user_id: number; chat_id: number; unread_messages: number; total_unread_messages: number } }>(
      userChannel,
      "chat.user.readed",
    );
    const answer = await api.call<{ data: { chats: Array<{ id: number; unread_messages: number; last_message: Message }>; total_unread_messages: number } }>(
      "POST",
      `/chats/${direct.id}/messages/read`,
      { token: bruno.token, body: { message_id: newest.id } },
    );
    expect(answer.status).toBe(200);
    expect(answer.body.data.chats).toEqual([expect.objectContaining({ id: direct.id, unread_messages: 0 })]);
    expect(answer.body.data.chats[0]!.last_message.id).toBe(newest.id);
    expect((await readed).data).toMatchObject({ chat_id: direct.id, unread_messages: 0, total_unread_messages: answer.body.data.total_unread_messages });
    const listed = await api.call<{ data: { total_unread_messages: number } }>("GET", "/chats", scoped(bruno));
    expect(listed.body.data.total_unread_messages).toBe(answer.body.data.total_unread_messages);
    expect((await chatNamed(bruno, "Ana Dona")).unread_messages).toBe(0);
  });

  it("refuses a mark for a message of another chat", async () => {
    const direct = await chatNamed(bruno, "Ana Dona");
    const geral = await chatNamed(bruno, "geral");
    const other = (await history(bruno, geral.id)).data.at(-1)!;
    const answer = await api.call("POST", `/chats/${direct.id}/messages/read`, { token: bruno.token, body: { message_id: other.id } });
    expect(answer.status).toBe(422);
  });
});

describe("link previews", () => {
  const preview = (url: string, session: SignedIn | null = ana) =>
    api.call<{ title: string; description: string; image: string | null; url: string }>(
      "GET",
      `/link-preview?url=${encodeURIComponent(url)}`,
      session ? { token: session.token } : {},
    );

  it("reads a page's card fields as text, following a redirect on the same host", async () => {
    for (const path of ["/article", "/to-article"]) {
      const answer = await preview(`http://127.0.0.2:${pagePort}${path}`);
      expect(answer.status).toBe(200);
      expect(answer.body).toMatchObject({
        title: "Artigo & <script>alert(1)</script>",
        description: "Resumo do artigo",
        image: `http://127.0.0.2:${pagePort}/cover.png`,
        url: `http://127.0.0.2:${pagePort}/article`,
      });
    }
  });

  it("serves the same pages on loopback, where the guard alone keeps the service out", async () => {
    expect((await fetch(`http://127.0.0.1:${pagePort}/article`)).status).toBe(200);
  });

  it.each([
    ["a loopback address", () => `http://127.0.0.1:${pagePort}/article`],
    ["a name that resolves to loopback", () => `http://localhost:${pagePort}/article`],
    ["a redirect to a loopback address", () => `http://127.0.0.2:${pagePort}/to-loopback`],
    ["the cloud metadata address", () => "http://169.254.169.254/latest/meta-data/"],
    ["a private network address", () => "http://10.0.0.1/"],
    ["another scheme", () => "file:///etc/passwd"],
    ["a script address", () => "javascript:alert(1)"],
  ])("refuses %s", async (_what, url) => {
    const answer = await preview(url());
    expect(answer.status).toBe(422);
    expect(JSON.stringify(answer.body)).not.toContain("Artigo");
  });

  it("gives up on a page that takes too long with an empty card, and asks for a session", async () => {
    // Without the time cap this would hang until the test's own timeout. A page that cannot be
    // read has no preview, which is not a failed request.
    const slow = await preview(`http://127.0.0.2:${pagePort}/slow`);
    expect(slow.status).toBe(200);
    expect(slow.body).toMatchObject({ title: "", description: "", image: null, url: `http://127.0.0.2:${pagePort}/slow` });
    expect((await preview(`http://127.0.0.2:${pagePort}/article`, null)).status).toBe(401);
  });
});
