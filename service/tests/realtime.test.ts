import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import PusherServer from "pusher";
import type Pusher from "pusher-js";
import type { Members, PresenceChannel } from "pusher-js";
import { Api, type SignedIn } from "./support/api";
import { connected, nextEvent, pusherClient, RawSocket, subscribe } from "./support/realtime";
import { demo, demoPassword, realtimeApp, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;
let owner: SignedIn;
let member: SignedIn;
let enterpriseId: number;
let privateEnvironmentId: number;
const clients: Pusher[] = [];
const sockets: RawSocket[] = [];

function client(session: SignedIn | null): Pusher {
  const pusher = pusherClient(service, session?.token ?? null);
  clients.push(pusher);
  return pusher;
}

function rawSocket(path?: string): RawSocket {
  const socket = new RawSocket(service, path);
  sockets.push(socket);
  return socket;
}

function serverSdk(secret: string = realtimeApp.secret): PusherServer {
  return new PusherServer({
    appId: realtimeApp.id,
    key: realtimeApp.key,
    secret,
    host: service.realtimeHost,
    port: String(service.realtimePort),
    useTLS: false,
  });
}

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  enterpriseId = owner.role!.enterprise_id;
  const listed = await api.call<{ environments: { id: number; name: string }[] }>("GET", `/environment/user?enterprise_id=${enterpriseId}`, {
    token: owner.token,
  });
  // The demo's private environment, which the member was not added to.
  privateEnvironmentId = listed.body.environments.find((e) => e.name === "Financeiro")!.id;
});
afterEach(() => {
  for (const c of clients.splice(0)) c.disconnect();
  for (const s of sockets.splice(0)) s.terminate();
});
afterAll(async () => service?.stop());

describe("connection", () => {
  it("establishes with a socket id and the activity timeout", async () => {
    const socket = rawSocket();
    const established = await socket.message("pusher:connection_established");
    const data = JSON.parse(established.data as string) as { socket_id: string; activity_timeout: number };
    expect(data.socket_id).toMatch(/^\d+\.\d+$/);
    expect(data.activity_timeout).toBe(120);
    socket.send({ event: "pusher:ping", data: {} });
    await socket.message("pusher:pong");
  });

  it.each([
    ["an unknown app key", "/app/wrong-key?protocol=7", 4001],
    ["no protocol version", `/app/${realtimeApp.key}`, 4008],
    ["an unsupported protocol version", `/app/${realtimeApp.key}?protocol=3`, 4007],
    ["an unknown path", "/somewhere?protocol=7", 4005],
  ])("refuses %s with the protocol's error and close code", async (_case, path, code) => {
    const socket = rawSocket(path);
    const error = await socket.message("pusher:error");
    expect((error.data as { code: number }).code).toBe(code);
    expect(await socket.closed()).toBe(code);
  });

  it("closes a client that sends garbage, and keeps serving others", async () => {
    const socket = rawSocket();
    await socket.socketId();
    socket.send("this is not json");
    expect(((await socket.message("pusher:error")).data as { code: number }).code).toBe(4200);
    expect(await socket.closed()).toBe(4200);

    const next = rawSocket();
    await next.socketId();
  });
});

describe("channels through pusher-js", () => {
  it("subscribes to the user's own private channel and receives events the API triggers", async () => {
    const pusher = client(member);
    const channel = await subscribe(pusher, `private-user.${member.user.id}`);
    const received = nextEvent<{ hello: string }>(channel, "chat.message.received");
    await serverSdk().trigger(`private-user.${member.user.id}`, "chat.message.received", { hello: "mundo" });
    expect(await received).toEqual({ hello: "mundo" });
  });

  it.each([
    ["another user's channel", () => `private-user.${owner.user.id}`],
    ["another member's enterprise-user channel", () => `private-enterprise.${enterpriseId}.user.${owner.user.id}`],
    ["an enterprise the user is not in", () => `private-enterprise.${enterpriseId + 1000}`],
    ["a private environment the user was not added to", () => `private-enterprise.${enterpriseId}.environment.${privateEnvironmentId}`],
    ["a name the service does not serve", () => "private-something-else"],
  ])("refuses %s", async (_case, name) => {
    const pusher = client(member);
    await expect(subscribe(pusher, name())).rejects.toThrow(/subscription .* failed/);
  });

  it("refuses private channels without a session", async () => {
    const pusher = client(null);
    await expect(subscribe(pusher, `private-user.${member.user.id}`)).rejects.toThrow(/401/);
  });

  it("keeps presence member lists, announcing arrivals and departures", async () => {
    const name = `presence-enterprise.${enterpriseId}`;
    const ownerClient = client(owner);
    const ownerChannel = await subscribe<PresenceChannel>(ownerClient, name);
    expect(ownerChannel.members.count).toBe(1);

    const added = nextEvent<{ id: string; info: { name: string } }>(ownerChannel, "pusher:member_added");
    const memberClient = client(member);
    const memberChannel = await subscribe<PresenceChannel>(memberClient, name);
    const members: Members = memberChannel.members;
    expect(members.count).toBe(2);
    expect(members.get(String(owner.user.id))).toMatchObject({ info: { name: "Ana Dona" } });
    expect(members.me).toMatchObject({ id: String(member.user.id) });
    expect((await added).info.name).toBe("Carla Membro");

    const removed = nextEvent<{ id: string }>(ownerChannel, "pusher:member_removed");
    memberClient.unsubscribe(name);
    expect((await removed).id).toBe(String(member.user.id));
    expect(ownerChannel.members.count).toBe(1);
  });

  it("relays client events on private channels to the other subscribers only", async () => {
    const name = `private-enterprise.${enterpriseId}`;
    const sender = await subscribe(client(owner), name);
    const receiver = await subscribe(client(member), name);
    let echoed = false;
    sender.bind("client-typing", () => (echoed = true));
    const heard = nextEvent<{ typing: boolean }>(receiver, "client-typing");
    expect(sender.trigger("client-typing", { typing: true })).toBe(true);
    expect(await heard).toEqual({ typing: true });
    expect(echoed).toBe(false);
  });

  it("reconnects after the server closes the connection and subscribes again", async () => {
    const pusher = client(member);
    const firstSocket = await connected(pusher);
    const channel = await subscribe(pusher, `private-user.${member.user.id}`);

    const resubscribed = nextEvent(channel, "pusher:subscription_succeeded");
    pusher.connection.send("garbage that makes the server close with 4200");
    await resubscribed;
    expect(pusher.connection.socket_id).not.toBe(firstSocket);

    const received = nextEvent<{ n: number }>(channel, "after.reconnect");
    await serverSdk().trigger(`private-user.${member.user.id}`, "after.reconnect", { n: 1 });
    expect(await received).toEqual({ n: 1 });
  });
});

describe("protocol rules on a raw socket", () => {
  it("answers wrongly typed fields with the protocol's error and keeps serving everyone", async () => {
    const socket = rawSocket();
    await socket.socketId();
    const wrong = [123, null, [], {}, true];
    const frames = wrong.flatMap((value) => [
      { event: "client-x", channel: value },
      { event: "pusher:subscribe", data: { channel: value } },
      { event: "pusher:subscribe", data: value },
      { event: "pusher:unsubscribe", data: { channel: value } },
    ]);
    for (const frame of frames) socket.send(frame);
    socket.send({ event: "pusher:ping", data: {} });
    await socket.message("pusher:pong");
    expect(socket.messages.filter((m) => m.event === "pusher:error")).toHaveLength(frames.length);

    socket.send({ event: 123 });
    expect(await socket.closed()).toBe(4200);
    const next = rawSocket();
    await next.socketId();
    expect((await api.call("GET", "/user-language", { token: member.token })).status).toBe(200);
  });

  it("refuses a forged signature and a subscription signed for another socket", async () => {
    const socket = rawSocket();
    const socketId = await socket.socketId();
    const channel = `private-user.${member.user.id}`;
    const other = rawSocket();
    const otherId = await other.socketId();
    const signed = await api.call<{ auth: string }>("POST", "/broadcasting/auth", {
      token: member.token,
      body: { socket_id: otherId, channel_name: channel },
    });

    socket.send({ event: "pusher:subscribe", data: { channel, auth: signed.body.auth } });
    const refused = await socket.message("pusher:subscription_error");
    expect(refused.channel).toBe(channel);
    expect(socketId).not.toBe(otherId);

    other.send({ event: "pusher:subscribe", data: { channel, auth: `${realtimeApp.key}:${"0".repeat(64)}` } });
    expect((await other.message("pusher:subscription_error")).channel).toBe(channel);
  });

  it("allows client events only on subscribed private channels, at a limited rate", async () => {
    const socket = rawSocket();
    await socket.socketId();
    socket.send({ event: "client-x", channel: "public-news", data: {} });
    expect(((await socket.message("pusher:error")).data as { message: string }).message).toMatch(/private/);

    const socketId = await (async () => {
      const s = rawSocket();
      return { s, id: await s.socketId() };
    })();
    const channel = `private-user.${member.user.id}`;
    const { body } = await api.call<{ auth: string }>("POST", "/broadcasting/auth", {
      token: member.token,
      body: { socket_id: socketId.id, channel_name: channel },
    });
    socketId.s.send({ event: "pusher:subscribe", data: { channel, auth: body.auth } });
    await socketId.s.message("pusher_internal:subscription_succeeded");
    for (let i = 0; i < 12; i++) socketId.s.send({ event: "client-burst", channel, data: { i } });
    const limited = await socketId.s.message("pusher:error");
    expect((limited.data as { code: number }).code).toBe(4301);
  });
});

describe("channels per connection", () => {
  it("refuses channels past the limit on that connection only, and counts a channel once", async () => {
    const limit = 1000;
    const socket = rawSocket();
    await socket.socketId();
    for (let i = 0; i < limit; i++) socket.send({ event: "pusher:subscribe", data: { channel: `public-${i}` } });
    socket.send({ event: "pusher:subscribe", data: { channel: "public-0" } });
    socket.send({ event: "pusher:subscribe", data: { channel: "public-over" } });
    const refused = await socket.message("pusher:subscription_error");
    expect(refused.channel).toBe("public-over");
    expect(JSON.parse(refused.data as string)).toMatchObject({ type: "LimitReached", status: 429 });
    const succeeded = socket.messages.filter((m) => m.event === "pusher_internal:subscription_succeeded");
    expect(succeeded).toHaveLength(limit + 1);

    // Leaving one channel makes room for another; other connections have their own room.
    socket.send({ event: "pusher:unsubscribe", data: { channel: "public-1" } });
    socket.send({ event: "pusher:subscribe", data: { channel: "public-over" } });
    await socket.until((m) => m.some((x) => x.event === "pusher_internal:subscription_succeeded" && x.channel === "public-over"));
    const other = rawSocket();
    await other.socketId();
    other.send({ event: "pusher:subscribe", data: { channel: "public-over" } });
    await other.message("pusher_internal:subscription_succeeded");
  });
});

describe("events API through the official server library", () => {
  it("delivers to several channels, skipping the named socket", async () => {
    const first = client(member);
    const second = client(member);
    const a = await subscribe(first, `private-user.${member.user.id}`);
    const b = await subscribe(second, `private-user.${member.user.id}`);
    const enterpriseChannel = await subscribe(first, `private-enterprise.${enterpriseId}`);
    const secondSocket = await connected(second);

    let secondHeard = false;
    b.bind("note", () => (secondHeard = true));
    const heardA = nextEvent<{ n: number }>(a, "note");
    const heardEnterprise = nextEvent<{ n: number }>(enterpriseChannel, "note");
    await serverSdk().trigger([`private-user.${member.user.id}`, `private-enterprise.${enterpriseId}`], "note", { n: 2 }, { socket_id: secondSocket });
    expect(await heardA).toEqual({ n: 2 });
    expect(await heardEnterprise).toEqual({ n: 2 });

    // An event after it proves the skipped socket was reachable all along.
    const later = nextEvent(b, "later");
    await serverSdk().trigger(`private-user.${member.user.id}`, "later", {});
    await later;
    expect(secondHeard).toBe(false);
  });

  it("delivers batches", async () => {
    const channel = await subscribe(client(member), `private-user.${member.user.id}`);
    const one = nextEvent(channel, "one");
    const two = nextEvent(channel, "two");
    await serverSdk().triggerBatch([
      { channel: `private-user.${member.user.id}`, name: "one", data: { x: 1 } },
      { channel: `private-user.${member.user.id}`, name: "two", data: { x: 2 } },
    ]);
    expect(await one).toEqual({ x: 1 });
    expect(await two).toEqual({ x: 2 });
  });

  it("refuses calls signed with another secret", async () => {
    await expect(serverSdk("not-the-secret").trigger("news", "x", {})).rejects.toMatchObject({ status: 401 });
  });
});
