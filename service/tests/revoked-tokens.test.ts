// However a token ends (sign-out, a password change that signs the other sessions out, a
// password reset, its expiry), the realtime sockets it signed leave the user's private and
// presence channels at once: a stolen copy of the token hears nothing more of the user's chats,
// not even through the signatures it already holds, while a socket of a token that is still
// valid keeps hearing. Each case runs its own service, since some of them change the password.
import PusherServer from "pusher";
import type Pusher from "pusher-js";
import type { Channel } from "pusher-js";
import { afterEach, describe, expect, it } from "vitest";
import { Api, type SignedIn } from "./support/api";
import { form } from "./support/chats";
import { latestMail } from "./support/outbox";
import { pusherClient, RawSocket, serviceAuthoriser, subscribe } from "./support/realtime";
import { changeDatabase, demo, demoPassword, realtimeApp, startService, type RunningService } from "./support/service";

const newPassword = "Nova#Senha1";
const marker = "marcador";

interface Heard {
  event: string;
  channel?: string;
  data?: unknown;
}

/** A window of the member through pusher-js, asking /broadcasting/auth with whatever token it holds now. */
class Window {
  token: string;
  readonly heard: Heard[] = [];
  readonly pusher: Pusher;
  readonly channels = new Map<string, Channel>();

  constructor(service: RunningService, session: SignedIn) {
    this.token = session.token;
    this.pusher = pusherClient(service, null, (socketId, channel) => serviceAuthoriser(service, this.token)(socketId, channel));
    this.pusher.connection.bind("message", (message: Heard) => this.heard.push(message));
  }

  async join(names: string[]): Promise<void> {
    for (const name of names) this.channels.set(name, await subscribe(this.pusher, name));
  }

  /** Settles on the channel's next subscription outcome: true when admitted, false when refused. */
  nextOutcome(name: string): Promise<boolean> {
    const channel = this.channels.get(name)!;
    return new Promise((resolve) => {
      const done = (admitted: boolean) => () => {
        channel.unbind("pusher:subscription_succeeded", succeeded);
        channel.unbind("pusher:subscription_error", failed);
        resolve(admitted);
      };
      const succeeded = done(true);
      const failed = done(false);
      channel.bind("pusher:subscription_succeeded", succeeded);
      channel.bind("pusher:subscription_error", failed);
    });
  }

  /** What it heard of the message with this text, as "channel event". */
  heardOf(text: string): string[] {
    return this.heard.filter((m) => JSON.stringify(m.data ?? null).includes(text)).map((m) => `${m.channel} ${m.event}`);
  }

  async until(check: () => boolean): Promise<void> {
    while (!check()) await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

interface Setup {
  service: RunningService;
  api: Api;
  owner: SignedIn;
  member: SignedIn;
  /** The member's other session, on another device. */
  other: SignedIn;
  /** The member's channels the windows listen on. */
  privateChannels: string[];
}

interface RevocationCase {
  name: string;
  /** Ends the member's first token (and, for a reset, every one). */
  revoke: (setup: Setup, stolen: { window: Window; raw: RawSocket }) => Promise<void>;
  /** Whether the other session's token stays valid. */
  otherStays: boolean;
  /** The password the member signs in with afterwards. */
  password: string;
}

const cases: RevocationCase[] = [
  {
    name: "the member signs out",
    revoke: async ({ api, member }) => {
      expect((await api.call("POST", "/auth/logout", { token: member.token })).status).toBe(200);
    },
    otherStays: true,
    password: demoPassword,
  },
  {
    name: "the member changes the password from the other session and signs the rest out",
    revoke: async ({ api, other }) => {
      const body = { passwordCurrent: demoPassword, passwordNew: newPassword, logout_others: true };
      expect((await api.call("PUT", "/user/change-password", { token: other.token, body })).status).toBe(200);
    },
    otherStays: true,
    password: newPassword,
  },
  {
    name: "the member resets the password",
    revoke: async ({ api, service }) => {
      expect((await api.call("POST", "/auth/reset-password", { body: { email: demo.member, lang: "pt-BR" } })).status).toBe(200);
      const token = latestMail(service.outboxDir, demo.member, "password_reset").data.token!;
      const body = { token_reset_password: token, password: newPassword };
      expect((await api.call("POST", "/auth/change-password", { body })).status).toBe(200);
    },
    otherStays: false,
    password: newPassword,
  },
  {
    name: "the member's token expires",
    // The token is made to expire in two seconds, and the sockets sign their channels again
    // with it, so that their grants carry that expiry.
    revoke: async ({ service, member, privateChannels }, stolen) => {
      // The member's first token is the oldest of theirs (only its hash is stored).
      changeDatabase(
        service,
        `UPDATE access_tokens SET expires_at = CAST(strftime('%s', 'now') AS INTEGER) + 2
         WHERE id = (SELECT MIN(id) FROM access_tokens WHERE user_id = ${member.user.id})`,
      );
      const authorise = serviceAuthoriser(service, member.token);
      const windowSocket = stolen.window.pusher.connection.socket_id;
      const rawSocket = await stolen.raw.socketId();
      for (const channel of privateChannels) {
        await authorise(windowSocket, channel);
        await authorise(rawSocket, channel);
      }
    },
    otherStays: true,
    password: demoPassword,
  },
];

const cleanups: (() => Promise<void> | void)[] = [];
afterEach(async () => {
  for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
});

describe("a token that ends takes its sockets off the user's channels", () => {
  for (const c of cases) {
    it(`when ${c.name}`, async () => {
      const service = await startService();
      cleanups.push(() => service.stop());
      const api = new Api(service.apiUrl);
      const owner = await api.signIn(demo.owner, demoPassword);
      const member = await api.signIn(demo.member, demoPassword);
      const other = await api.signIn(demo.member, demoPassword);
      const enterpriseId = owner.role!.enterprise_id;
      const scope = { "X-Enterprise-Id": service.demoEnterpriseUuid };

      const created = await api.call<{ data: { id: number } }>("POST", "/chats/channels", {
        token: owner.token,
        headers: scope,
        body: { name: `Sigilo ${Date.now()}`, visibility: "private", members: [member.user.id] },
      });
      expect(created.status).toBe(201);
      const chatId = created.body.data.id;
      const chat = await api.call<{ data: { ws_channel: { name: string } } }>("GET", `/chats/${chatId}`, { token: owner.token });
      const chatChannel = chat.body.data.ws_channel.name;
      const userChannel = `private-user.${member.user.id}`;
      const privateChannels = [chatChannel, userChannel, `presence-enterprise.${enterpriseId}`];
      const setup: Setup = { service, api, owner, member, other, privateChannels };

      // The thief's window with the member's first token, and a raw socket that keeps the
      // signatures it got with it; the member's own window on the other token.
      const stolen = new Window(service, member);
      const kept = new Window(service, other);
      cleanups.push(() => stolen.pusher.disconnect(), () => kept.pusher.disconnect());
      await stolen.join([marker, ...privateChannels]);
      await kept.join([marker, ...privateChannels]);
      const raw = new RawSocket(service);
      cleanups.push(() => raw.terminate());
      const rawSocketId = await raw.socketId();
      for (const channel of [chatChannel, userChannel]) {
        raw.send({ event: "pusher:subscribe", data: { channel, ...(await serviceAuthoriser(service, member.token)(rawSocketId, channel)) } });
      }
      await raw.until((m) => m.filter((x) => x.event === "pusher_internal:subscription_succeeded").length === 2);

      const sdk = new PusherServer({
        appId: realtimeApp.id,
        key: realtimeApp.key,
        secret: realtimeApp.secret,
        host: service.realtimeHost,
        port: String(service.realtimePort),
        useTLS: false,
      });
      let round = 0;
      // The owner writes in the chat, then an event goes out on the public marker channel:
      // once a window has that one, anything of the message would have reached it before.
      const say = async (windows: Window[]): Promise<string> => {
        const text = `mensagem ${++round}`;
        const sent = await api.call("POST", `/chats/${chatId}/messages`, { token: owner.token, rawBody: form({ "content[text]": text }) });
        expect(sent.status).toBe(201);
        await sdk.trigger(marker, "after", { round });
        await Promise.all(windows.map((w) => w.until(() => w.heard.some((m) => m.event === "after" && JSON.stringify(m.data).includes(`"round":${round}`)))));
        return text;
      };
      const heardItAll = [`${chatChannel} chat.message.sent`, `${userChannel} chat.message.received`];

      const before = await say([stolen, kept]);
      expect(stolen.heardOf(before)).toEqual(heardItAll);
      expect(kept.heardOf(before)).toEqual(heardItAll);

      // The thief's client comes back on a new socket and asks again with the ended token.
      const stolenSocket = stolen.pusher.connection.socket_id;
      const keptSocket = kept.pusher.connection.socket_id;
      const markerBack = stolen.nextOutcome(marker);
      const retried = privateChannels.map((name) => stolen.nextOutcome(name));
      await c.revoke(setup, { window: stolen, raw });

      expect(await raw.closed()).toBe(4200);
      expect(await markerBack).toBe(true);
      expect(await Promise.all(retried)).toEqual(privateChannels.map(() => false));
      expect(stolen.pusher.connection.socket_id).not.toBe(stolenSocket);
      expect((await api.call("GET", `/user/${member.user.id}`, { token: member.token })).status).toBe(401);

      const listening = c.otherStays ? [stolen, kept] : [stolen];
      const after = await say(listening);
      expect(stolen.heardOf(after)).toEqual([]);
      if (c.otherStays) {
        expect(kept.heardOf(after)).toEqual(heardItAll);
        expect(kept.pusher.connection.socket_id).toBe(keptSocket);
      }

      // Signed in again, the same window gets its channels back, as a page that signs in
      // after a sign-out does.
      stolen.token = (await api.signIn(demo.member, c.password)).token;
      const admitted = privateChannels.map((name) => stolen.nextOutcome(name));
      for (const name of privateChannels) stolen.pusher.subscribe(name);
      expect(await Promise.all(admitted)).toEqual(privateChannels.map(() => true));
      const again = await say([stolen]);
      expect(stolen.heardOf(again)).toEqual(heardItAll);
    });
  }
});
