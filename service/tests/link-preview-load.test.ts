// Link previews of pages that never answer: they wait on their own threads, a few per person,
// so sign-ins and everyone else's previews go on; past the line a person may fill, the answer
// is 429 at once.
import { createServer, type Server } from "node:http";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Api, type SignedIn } from "./support/api";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

// What one person may have in flight and waiting (the rest of their previews are refused).
const perPersonFetches = 4;
const perPersonWaiting = 28;

let service: RunningService;
let api: Api;
let people: SignedIn[];
let pages: Server;
let pagePort = 0;
let pageConnections = 0;

type Preview = { status: number; body: { title?: string; url?: string; retry_after?: number } };

beforeAll(async () => {
  // Served on a second loopback address, the one the service is told to allow.
  pages = createServer((request, response) => {
    if (request.url === "/article") {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end("<html><head><title>Artigo</title></head></html>");
    }
    // Anything else is never answered.
  });
  pages.on("connection", () => pageConnections++);
  await new Promise<void>((done) => pages.listen(0, "127.0.0.2", done));
  pagePort = (pages.address() as { port: number }).port;

  service = await startService(["--link-preview-allow", "127.0.0.2", "--link-preview-timeout", "4000"]);
  api = new Api(service.apiUrl);
  people = [];
  for (const email of [demo.owner, demo.manager, demo.member]) people.push(await api.signIn(email, demoPassword));
});
afterAll(async () => {
  await service?.stop();
  pages?.closeAllConnections();
  pages?.close();
});

let asked = 0;
async function preview(person: SignedIn, path: string): Promise<Preview> {
  const url = `http://127.0.0.2:${pagePort}${path}`;
  const answer = await api.call<Preview["body"]>("GET", `/link-preview?url=${encodeURIComponent(url)}`, { token: person.token });
  return { status: answer.status, body: answer.body };
}
const hanging = (person: SignedIn) => preview(person, `/hang/${asked++}`);

async function until(condition: () => boolean) {
  while (!condition()) await new Promise((r) => setTimeout(r, 10));
}

describe("link previews of pages that never answer", () => {
  it("leave sign-ins free while fifty of them wait, and end each with an empty card", async () => {
    let answered = 0;
    const previews = Array.from({ length: 50 }, (_, i) =>
      hanging(people[i % people.length]!).then((answer) => {
        answered++;
        return answer;
      }),
    );
    await until(() => pageConnections >= perPersonFetches);

    const signedIn = await api.call<{ token?: string }>("POST", "/auth", { body: { email: demo.manager, password: demoPassword } });
    expect(signedIn.status).toBe(200);
    expect(signedIn.body.token).toBeTruthy();
    expect(answered).toBe(0);  // the sign-in did not wait for any of them

    for (const answer of await Promise.all(previews)) {
      expect(answer.status).toBe(200);
      expect(answer.body.title).toBe("");
    }
  });

  it("refuse one person's previews beyond those in flight and in line, at once, and keep others' going", async () => {
    const [ana, bruno] = people as [SignedIn, SignedIn];
    const extra = 5;
    const answers: Preview[] = [];
    const asks = Array.from({ length: perPersonFetches + perPersonWaiting + extra }, () =>
      hanging(ana).then((answer) => {
        answers.push(answer);
        return answer;
      }),
    );
    await until(() => answers.length >= extra);
    expect(answers.map((answer) => answer.status)).toEqual(Array(extra).fill(429));
    expect(answers[0]!.body.retry_after).toBeGreaterThan(0);

    // Someone else's preview does not queue behind hers.
    const other = await preview(bruno, "/article");
    expect(other).toMatchObject({ status: 200, body: { title: "Artigo" } });
    expect(answers).toHaveLength(extra);

    const statuses = (await Promise.all(asks)).map((answer) => answer.status);
    expect(statuses.filter((status) => status === 200)).toHaveLength(perPersonFetches + perPersonWaiting);
    expect(statuses.filter((status) => status === 429)).toHaveLength(extra);
  });
});
