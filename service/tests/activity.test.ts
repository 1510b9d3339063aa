import { afterAll, beforeAll, expect, it } from "vitest";
import { Api } from "./support/api";
import { connected, pusherClient, RawSocket } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

// A service with a one-second activity timeout, so idle connections are pinged quickly.
let service: RunningService;

beforeAll(async () => {
  service = await startService(["--activity-timeout", "1", "--pong-timeout", "1"]);
});
afterAll(async () => service?.stop());

it("pings an idle client and closes it when no pong comes", async () => {
  const socket = new RawSocket(service);
  await socket.socketId();
  await socket.message("pusher:ping");
  expect(await socket.closed()).toBe(4201);
});

it("keeps a pusher-js client that answers the pings", async () => {
  const { token } = await new Api(service.apiUrl).signIn(demo.member, demoPassword);
  const pusher = pusherClient(service, token);
  const socketId = await connected(pusher);
  let pingsAnswered = 0;
  await new Promise<void>((resolve) => {
    pusher.connection.bind("message", (message: { event: string }) => {
      if (message.event === "pusher:ping" || message.event === "pusher:pong") pingsAnswered += 1;
      if (pingsAnswered >= 3) resolve();
    });
  });
  expect(pusher.connection.state).toBe("connected");
  expect(pusher.connection.socket_id).toBe(socketId);
  pusher.disconnect();
});
