// A channel signature proves a right only as it was when signed: once a member is removed,
// neither an old signature nor the old subscribe frame gets the socket back on the
// enterprise's channels. (Its own service, since the demo member is removed for good.)
import PusherServer from "pusher";
import type Pusher from "pusher-js";
import { afterAll, beforeAll, expect, it } from "vitest";
import { Api, type SignedIn } from "./support/api";
import { nextEvent, pusherClient, RawSocket, serviceAuthoriser, subscribe, type Authorise } from "./support/realtime";
import { demo, demoPassword, realtimeApp, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;
let owner: SignedIn;
let member: SignedIn;
const closers: (() => void)[] = [];

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
});
afterAll(async () => {
  for (const close of closers) close();
  await service?.stop();
});

it("refuses a removed member's old signatures and old frames, and sends it nothing more", async () => {
  const enterpriseId = owner.role!.enterprise_id;
  const ownChannel = `private-user.${member.user.id}`;
  const userChannel = `private-enterprise.${enterpriseId}.user.${member.user.id}`;
  const lost = [`private-enterprise.${enterpriseId}`, userChannel, `presence-enterprise.${enterpriseId}`];

  // The desktop client through pusher-js, with an authoriser that hands back the first
  // signature it got for a channel, as a stale cache would.
  const firstSignatures = new Map<string, Awaited<ReturnType<Authorise>>>();
  const fresh = serviceAuthoriser(service, member.token);
  const pusher: Pusher = pusherClient(service, member.token, async (socketId, channel) => {
    if (!firstSignatures.has(channel)) firstSignatures.set(channel, await fresh(socketId, channel));
    return firstSignatures.get(channel)!;
  });
  closers.push(() => pusher.disconnect());
  const heardByPusher: { event: string; channel?: string }[] = [];
  pusher.connection.bind("message", (message: { event: string; channel?: string }) => heardByPusher.push(message));
  const channels = await Promise.all([ownChannel, ...lost].map((name) => subscribe(pusher, name)));

  // A raw socket that keeps the frames it subscribed with.
  const raw = new RawSocket(service);
  closers.push(() => raw.terminate());
  const socketId = await raw.socketId();
  const frames = await Promise.all(
    [ownChannel, ...lost].map(async (channel) => ({ event: "pusher:subscribe", data: { channel, ...(await fresh(socketId, channel)) } })),
  );
  for (const frame of frames) raw.send(frame);
  await raw.until((m) => m.filter((x) => x.event === "pusher_internal:subscription_succeeded").length === frames.length);

  const removal = nextEvent(channels[2]!, "enterprise.role.updated");
  const removed = await api.call("DELETE", `/enterprise/members-enterprise/${member.user.id}`, {
    token: owner.token,
    headers: { "X-Enterprise-Id": service.demoEnterpriseUuid },
  });
  expect(removed.status).toBe(200);
  await removal;
  const heardBefore = raw.messages.length;
  heardByPusher.length = 0;

  for (const name of lost) {
    pusher.unsubscribe(name);
    await expect(subscribe(pusher, name)).rejects.toThrow(/subscription .* failed/);
  }
  for (const frame of frames.slice(1)) raw.send(frame);
  await raw.until((m) => m.slice(heardBefore).filter((x) => x.event === "pusher:subscription_error").length === lost.length);

  // Events of the enterprise go out, then one on the user's own channel: once that one has
  // arrived, anything of the enterprise would have arrived before it.
  const sdk = new PusherServer({
    appId: realtimeApp.id,
    key: realtimeApp.key,
    secret: realtimeApp.secret,
    host: service.realtimeHost,
    port: String(service.realtimePort),
    useTLS: false,
  });
  await sdk.trigger(lost, "enterprise.secret", { n: 1 });
  const last = nextEvent(channels[0]!, "after");
  await sdk.trigger(ownChannel, "after", {});
  await last;
  await raw.until((m) => m.some((x) => x.event === "after"));
  expect(raw.messages.slice(heardBefore).filter((m) => m.event === "enterprise.secret")).toEqual([]);
  // pusher-js heard only the refusals of its re-subscriptions.
  const fromLost = heardByPusher.filter((m) => m.channel && lost.includes(m.channel));
  expect(fromLost.map((m) => m.event)).toEqual(lost.map(() => "pusher:subscription_error"));
});
