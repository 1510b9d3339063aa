// A request's path is read once: every spelling of a webhook's address that reaches the
// webhook is also masked in the request log and held to the webhook's body limit, and a
// spelling that could be read two ways (an encoded "/", NUL, a control character, a dot
// segment) is refused before anything else looks at it.
import { request } from "node:http";
import { afterAll, beforeAll, expect, it } from "vitest";
import { Api } from "./support/api";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

let service: RunningService;
let secret: string;

beforeAll(async () => {
  service = await startService(["--verbose"]);
  const api = new Api(service.apiUrl);
  const owner = await api.signIn(demo.owner, demoPassword);
  const created = await api.call<{ data: { id: number } }>("POST", "/chats/channels", {
    token: owner.token,
    headers: { "X-Enterprise-Id": service.demoEnterpriseUuid },
    body: { name: "Integrações", visibility: "public", members: [] },
  });
  expect(created.status).toBe(201);
  const webhook = await api.call<{ data: { url: string } }>("POST", `/chats/${created.body.data.id}/webhook`, { token: owner.token });
  expect(webhook.status).toBe(201);
  secret = webhook.body.data.url.split("/").at(-1)!;
  // The log comes through a pipe of its own: the set-up's last line may follow its answer.
  while (!service.log().includes(`[http] POST /api/chats/${created.body.data.id}/webhook 201 `))
    await new Promise((resolve) => setTimeout(resolve, 20));
});
afterAll(async () => {
  await service?.stop();
});

/** Posts with the path exactly as given (fetch would normalise some spellings). */
function post(path: string, body: string): Promise<number> {
  const { hostname, port } = new URL(service.apiUrl);
  return new Promise((resolve, reject) => {
    const sent = request(
      { host: hostname, port, path, method: "POST", headers: { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) } },
      (answer) => {
        answer.resume();
        answer.on("end", () => resolve(answer.statusCode!));
      },
    );
    sent.on("error", reject);
    sent.end(body);
  });
}

// What the service logged of the posts to the webhook (after the set-up's own requests).
let setUpLog = 0;
const postLines = () =>
  service.log().slice(setUpLog).split("\n").filter((line) => line.startsWith("[http] POST "));

async function untilLogged(lines: number): Promise<void> {
  while (postLines().length < lines) await new Promise((resolve) => setTimeout(resolve, 20));
}

const hex = (character: string) => character.charCodeAt(0).toString(16).toUpperCase().padStart(2, "0");

// answer: to a small post; a 200 KB post is refused with 413 wherever the small one is taken.
const spellings: { path: (secret: string) => string; answer: number }[] = [
  { path: (s) => `/api/hooks/chat/${s}`, answer: 201 },
  { path: (s) => `/api//hooks/chat/${s}`, answer: 201 },
  { path: (s) => `/api/hooks//chat/${s}`, answer: 201 },
  { path: (s) => `//api/hooks/chat/${s}/`, answer: 201 },
  { path: (s) => `/api/hooks/%63hat/${s}`, answer: 201 },
  { path: (s) => `/%61pi/%68ooks/chat/%${hex(s[0]!)}${s.slice(1)}`, answer: 201 },
  { path: (s) => `/api/hooks/chat%2F${s}`, answer: 400 },
  { path: (s) => `/api/hooks%2fchat/${s}`, answer: 400 },
  { path: (s) => `/api/hooks/chat/${s}%00`, answer: 400 },
  { path: (s) => `/api/hooks/chat/${s}%0D%0A`, answer: 400 },
  { path: (s) => `/api/x/%2E%2E/hooks/chat/${s}`, answer: 400 },
  { path: (s) => `/api/x/../hooks/chat/${s}`, answer: 400 },
];

it("routes, masks and limits every spelling of a webhook's address alike, or refuses it", async () => {
  setUpLog = service.log().length;
  const large = JSON.stringify({ text: "x".repeat(200 * 1024) });
  let taken = 0;
  for (const spelling of spellings) {
    const path = spelling.path(secret);
    expect(await post(path, '{"text":"ok"}'), path).toBe(spelling.answer);
    if (spelling.answer === 201) await untilLogged(++taken);
    expect(await post(path, large), `${path} with 200 KB`).toBe(spelling.answer === 201 ? 413 : 400);
  }
  // Refused requests are not logged; each one taken is, masked.
  expect(postLines().map((line) => line.split(" ").slice(0, 4).join(" "))).toEqual(
    Array.from({ length: taken }, () => "[http] POST /api/hooks/chat/*** 201"),
  );
  expect(service.log()).not.toContain(secret);
});
