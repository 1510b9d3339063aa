// A crash while people send messages with files: after a restart on the same database and
// uploads folder, every message the service acknowledged still has its files, and no stored
// file is left that no record names.
import { execFileSync } from "node:child_process";
import { mkdirSync, readdirSync, utimesSync, writeFileSync } from "node:fs";
import { randomUUID } from "node:crypto";
import { dirname, join } from "node:path";
import { afterAll, expect, it } from "vitest";
import { Api, type SignedIn } from "./support/api";
import { chatNamed, form, type FormFileEntry, type MessageRecord } from "./support/chats";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

const sweptFolders = ["chat-files", "profile-photos", "channel-photos", "enterprise-photos"];

let running: RunningService | undefined;
afterAll(async () => running?.stop());

// Stored files (folder/name) that no row names, read straight from the database.
function unnamedFiles(service: RunningService): string[] {
  const named = new Set(
    execFileSync("sqlite3", [
      join(service.dataDir, "service.sqlite"),
      ".timeout 5000",
      "SELECT path FROM chat_message_files UNION SELECT path FROM chat_scheduled_message_files " +
        "UNION SELECT profile_photo_path FROM users UNION SELECT photo FROM enterprises UNION SELECT photo FROM chats",
    ])
      .toString()
      .split("\n"),
  );
  const uploads = join(service.dataDir, "uploads");
  const stored = sweptFolders.flatMap((folder) => {
    try {
      return readdirSync(join(uploads, folder)).map((name) => `${folder}/${name}`);
    } catch {
      return [];
    }
  });
  return stored.filter((path) => !named.has(path));
}

async function until(condition: () => boolean) {
  while (!condition()) await new Promise((r) => setTimeout(r, 10));
}

it("keeps every acknowledged message's files after a kill mid-send, and sweeps the files no record names", async () => {
  const first = await startService();
  running = first;
  const api = new Api(first.apiUrl);
  const people: SignedIn[] = [];
  for (const email of [demo.owner, demo.manager, demo.member]) people.push(await api.signIn(email, demoPassword));
  const geral = await chatNamed(api, people[0]!, first.demoEnterpriseUuid, "geral");

  // Two clients per person, each sending message after message with two files.
  const acknowledged: { id: number; sizes: number[] }[] = [];
  let crashed = false;
  const clients = people.flatMap((person, p) =>
    [0, 1].map(async (lane) => {
      for (let round = 0; !crashed; round++) {
        const sizes = [256 * 1024 + round, 1024 * 1024 + 2 * p + lane];
        const files = sizes.map((size, i): FormFileEntry => ["content[medias][]", new Blob([new Uint8Array(size).fill(i + 1)]), `parte-${i}.bin`]);
        try {
          const answer = await api.call<{ data: MessageRecord }>("POST", `/chats/${geral.id}/messages`, {
            token: person.token,
            rawBody: form({ "content[text]": `rodada ${round}` }, files),
          });
          if (answer.status === 201) acknowledged.push({ id: answer.body.data.id, sizes });
        } catch {
          return;  // the service is gone: nothing was acknowledged
        }
      }
    }),
  );
  await until(() => acknowledged.length >= 12);
  await first.crash();
  crashed = true;
  await Promise.all(clients);

  // What a crash between moving files in and committing their record leaves, for certain.
  const uploads = join(first.dataDir, "uploads");
  const anHourAgo = new Date(Date.now() - 3600_000);
  for (const path of [`chat-files/${randomUUID()}.bin`, `profile-photos/${randomUUID()}.png`]) {
    mkdirSync(dirname(join(uploads, path)), { recursive: true });
    writeFileSync(join(uploads, path), "left behind");
    utimesSync(join(uploads, path), anHourAgo, anHourAgo);
  }
  const leftBehind = unnamedFiles(first);
  expect(leftBehind.length).toBeGreaterThanOrEqual(2);

  const second = await startService([], { dataDir: first.dataDir });
  running = second;
  // The service logs to stderr before it says it is ready on stdout; the two may arrive in either order.
  await until(() => second.log().includes("that no record names"));
  expect(second.log()).toContain(`removed ${leftBehind.length} stored files that no record names`);
  expect(unnamedFiles(second)).toEqual([]);

  const again = new Api(second.apiUrl);
  const reader = await again.signIn(demo.owner, demoPassword);
  const page = await again.call<{ data: { paginate: { data: MessageRecord[] } } }>("GET", `/chats/${geral.id}/messages?per_page=100`, {
    token: reader.token,
  });
  const kept = new Map(page.body.data.paginate.data.map((message) => [message.id, message]));
  expect(acknowledged.length).toBeLessThan(100);
  for (const sent of acknowledged) {
    const message = kept.get(sent.id);
    expect(message, `message ${sent.id}`).toBeDefined();
    expect(message!.content.medias.map((file) => file.size)).toEqual(sent.sizes);
    for (const file of message!.content.medias) {
      const served = await fetch(file.url);
      expect(served.status).toBe(200);
      expect((await served.arrayBuffer()).byteLength).toBe(file.size);
    }
  }
}, 60_000);
