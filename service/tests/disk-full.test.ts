// Writes that fail must say so: the service runs with its outbox and uploads folders on
// tiny private tmpfs mounts (a user and mount namespace, no root needed), the outbox
// already full, the uploads folder with room for one photo.
import { spawnSync } from "node:child_process";
import { readdirSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Api, type ErrorBody, type UserRecord } from "./support/api";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

const namespacesWork =
  spawnSync("unshare", ["--user", "--map-root-user", "--mount", "true"], { stdio: "ignore" }).status === 0;
if (!namespacesWork) console.warn("disk-full tests skipped: unshare --user --mount is not available here");

const mountTinyFolders = (dataDir: string) => [
  "unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
  [
    "set -e",
    'mkdir -p "$0/outbox" "$0/uploads"',
    'mount -t tmpfs -o size=64k tmpfs "$0/outbox"',
    'mount -t tmpfs -o size=64k tmpfs "$0/uploads"',
    'dd if=/dev/zero of="$0/outbox/filler" bs=4096 2>/dev/null || true',
    'exec "$@"',
  ].join("\n"),
  dataDir,
];

let service: RunningService;
let api: Api;

// The service's own view of a folder inside its mount namespace.
const filesIn = (folder: string) => readdirSync(join(`/proc/${service.pid}/root`, service.dataDir, folder)).sort();

const png = (bytes: number) => {
  const data = new Uint8Array(bytes);
  data.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return new Blob([data], { type: "image/png" });
};

describe.skipIf(!namespacesWork)("on a full disk", () => {
  beforeAll(async () => {
    service = await startService([], { wrapper: mountTinyFolders });
    api = new Api(service.apiUrl);
  });
  afterAll(async () => service?.stop());

  it("refuses a sign-up whose e-mail cannot be written, and keeps no account", async () => {
    const email = "sem.espaco@zibo.test";
    const answer = await api.call("POST", "/user", {
      body: { name: "Sem Espaço", email, password: "senha1234", token: null, lang: "pt-BR" },
    });
    expect(answer.status).toBe(507);
    expect(answer.body.message).toMatch(/espaço/i);
    expect((await api.call("POST", "/auth", { body: { email, password: "senha1234" } })).status).toBe(401);
    expect(filesIn("outbox")).toEqual(["filler"]);
  });

  it("keeps the old photo when the new one cannot be stored", async () => {
    const { token, user } = await api.signIn(demo.member, demoPassword);
    const upload = (bytes: number) => {
      const form = new FormData();
      form.append("profile_picture", png(bytes), "photo.png");
      return api.call<{ user: UserRecord } & ErrorBody>("POST", `/users/update-profile-picture/${user.id}`, {
        token,
        rawBody: form,
      });
    };
    const first = await upload(40 * 1024);
    expect(first.status).toBe(200);
    const photoUrl = first.body.user.profile_photo_path;

    const second = await upload(40 * 1024);
    expect(second.status).toBe(507);
    const after = await api.call<{ user: UserRecord }>("GET", `/user/${user.id}`, { token });
    expect(after.body.user.profile_photo_path).toBe(photoUrl);
    const served = await fetch(photoUrl);
    expect((await served.arrayBuffer()).byteLength).toBe(40 * 1024);
    expect(filesIn("uploads/profile-photos")).toHaveLength(1);
  });
});
