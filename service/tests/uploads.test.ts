// Message uploads: files are read to disk as they arrive (the service's memory does not grow
// with them), their limits hold, nothing half received stays behind, and a voice clip is
// stored as what its bytes are.
import { readdirSync, readFileSync } from "node:fs";
import { connect } from "node:net";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { chatNamed, form, newestMessages, type FileRecord, type FormFileEntry, type MessageRecord } from "./support/chats";
import { changeDatabase, demo, demoPassword, startService, type RunningService } from "./support/service";

let service: RunningService;
let api: Api;
let ana: SignedIn;
let carla: SignedIn;
let enterprise: EnterpriseRecord;

const uploadsDir = () => join(service.dataDir, "uploads");
const waiting = () => readdirSync(join(uploadsDir(), ".incoming"));
const stored = () => readdirSync(join(uploadsDir(), "chat-files"));
const peakMemoryBytes = () => Number(/VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${service.pid}/status`, "utf8"))![1]) * 1024;
const pause = () => new Promise((resolve) => setTimeout(resolve, 20));

async function post<T = { message: string; data: MessageRecord }>(session: SignedIn, path: string, body: FormData) {
  return api.call<T>("POST", path, { token: session.token, rawBody: body });
}

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  ana = await api.signIn(demo.owner, demoPassword);
  carla = await api.signIn(demo.member, demoPassword);
  enterprise = (await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: ana.token })).body
    .enterprise;
});
afterAll(async () => service?.stop());

describe("message uploads", () => {
  it("keeps the service's memory flat while a 45 MB file arrives", async () => {
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    const warmUp = await post(ana, `/chats/${geral.id}/messages`, form({}, [["content[medias][]", new Blob(["x"]), "a.txt"]]));
    expect(warmUp.status).toBe(201);
    const before = peakMemoryBytes();
    const size = 45 * 1024 * 1024;
    const sent = await post(ana, `/chats/${geral.id}/messages`, form({}, [["content[medias][]", new Blob([new Uint8Array(size)]), "video.mp4"]]));
    expect(sent.status).toBe(201);
    expect(sent.body.data.content.medias[0]).toMatchObject({ name: "video.mp4", size });
    // Held in memory the body alone would take 45 MB; read to disk it takes a few pieces.
    expect(peakMemoryBytes() - before).toBeLessThan(12 * 1024 * 1024);
    const served = await fetch(sent.body.data.content.medias[0]!.url);
    expect((await served.arrayBuffer()).byteLength).toBe(size);
  });

  it.each<[string, () => FormFileEntry[], number, string]>([
    ["eleven files", () => Array.from({ length: 11 }, (_, i) => ["content[medias][]", new Blob(["x"]), `f${i}.txt`]), 422, "O limite é de 10 arquivos por mensagem."],
    [
      "a file of 51 MB among small ones",
      () => [
        ["content[medias][]", new Blob(["ok"]), "pequeno.txt"],
        ["content[medias][]", new Blob([new Uint8Array(51 * 1024 * 1024)]), "grande.bin"],
      ],
      413,
      "grande.bin excede o limite de 50MB",
    ],
  ])("refuses %s and keeps none of its files", async (_what, files, status, message) => {
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    const before = stored();
    const answer = await post(ana, `/chats/${geral.id}/messages`, form({ "content[text]": "anexos" }, files()));
    expect(answer.status).toBe(status);
    expect(answer.body.message).toBe(message);
    expect(stored()).toEqual(before);
    expect(waiting()).toEqual([]);
  });

  it("stores file names without the invisible characters that would make them read as others", async () => {
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    const clip = new Uint8Array([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01, 0x42, 0x82, 0x84, ...new TextEncoder().encode("webm")]);
    const sent = await post(
      ana,
      `/chats/${geral.id}/messages`,
      form({}, [
        ["content[medias][]", new Blob(["MZ"]), "fatura\u202egnp.exe"],
        ["content[medias][]", new Blob(["x"]), "\u2067rel\u200bat\u00adório\u2069\ufeff.pdf"],
        ["content[audio]", new Blob([clip]), "\u202eaudio.webm"],
      ]),
    );
    expect(sent.status).toBe(201);
    const names = (message: MessageRecord) => [...message.content.medias.map((file) => file.name), message.content.audio?.name];
    const clean = ["faturagnp.exe", "relatório.pdf", "audio.webm"];
    expect(names(sent.body.data)).toEqual(clean);
    const kept = (await newestMessages(api, ana, geral.id)).find((message) => message.id === sent.body.data.id)!;
    expect(names(kept)).toEqual(clean);
  });

  it("holds a body in memory only up to the general limit, also on an upload route", async () => {
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    const text = JSON.stringify({ content: { text: "x".repeat(11 * 1024 * 1024) } });
    const answer = await api.call("POST", `/chats/${geral.id}/messages`, { token: ana.token, rawBody: text, headers: { "Content-Type": "application/json" } });
    expect(answer.status).toBe(413);
  });

  it("removes what it had received when the sender goes away mid-upload", async () => {
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    const { hostname, port } = new URL(service.apiUrl);
    const socket = connect(Number(port), hostname);
    await new Promise((resolve) => socket.once("connect", resolve));
    const head = "--cut\r\nContent-Disposition: form-data; name=\"content[medias][]\"; filename=\"meio.bin\"\r\n\r\n";
    socket.write(
      `POST /api/chats/${geral.id}/messages HTTP/1.1\r\nHost: ${hostname}\r\nAuthorization: Bearer ${ana.token}\r\n` +
        `Content-Type: multipart/form-data; boundary=cut\r\nContent-Length: ${20 * 1024 * 1024}\r\n\r\n${head}`,
    );
    socket.write(Buffer.alloc(1024 * 1024));
    while (waiting().length === 0) await pause();
    socket.destroy();
    while (waiting().length > 0) await pause();
    expect(waiting()).toEqual([]);
  });
});

describe("voice clips", () => {
  const webm = () => new Uint8Array([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01, 0x42, 0x82, 0x84, ...new TextEncoder().encode("webm"), 0, 0, 0, 0]);
  const ogg = () => new Uint8Array([...new TextEncoder().encode("OggS"), 0, 2, 0, 0, 0, 0, 0, 0, 0, 0]);
  const mp4 = () => new Uint8Array([0, 0, 0, 0x1c, ...new TextEncoder().encode("ftypM4A "), 0, 0, 0, 0]);
  const png = () => new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4]);
  const clip = (bytes: Uint8Array) => new Blob([bytes as Uint8Array<ArrayBuffer>], { type: "audio/webm" });

  it.each<[string, () => Uint8Array, string, string]>([
    ["a WebM recording", webm, "audio/webm", "audio.webm"],
    ["an Ogg recording labelled WebM", ogg, "audio/ogg", "audio.ogg"],
    ["an MP4 recording labelled WebM", mp4, "audio/mp4", "audio.m4a"],
  ])("stores %s as the type its bytes show", async (_what, bytes, type, name) => {
    const produto = await chatNamed(api, carla, enterprise.uuid, "produto");
    const sent = await post(carla, `/chats/${produto.id}/audio`, form({ duration: "0" }, [["audio", clip(bytes()), "audio.webm"]]));
    expect(sent.status).toBe(201);
    expect(sent.body.data.content.audio).toMatchObject({ type, name, duration: 1 });
    expect(sent.body.data.author?.id).toBe(carla.user.id);
    const served = await fetch(sent.body.data.content.audio!.url);
    expect(served.headers.get("x-content-type-options")).toBe("nosniff");
  });

  it("refuses a picture renamed as a clip, alone or with a message", async () => {
    const produto = await chatNamed(api, carla, enterprise.uuid, "produto");
    const before = stored();
    const alone = await post(carla, `/chats/${produto.id}/audio`, form({ duration: "3" }, [["audio", clip(png()), "audio.webm"]]));
    expect(alone.status).toBe(422);
    expect(alone.body.message).toContain("formato reconhecido");
    const withText = await post(carla, `/chats/${produto.id}/messages`, form({ "content[text]": "ouve", "content[audio_duration]": "3" }, [["content[audio]", clip(png()), "audio.webm"]]));
    expect(withText.status).toBe(422);
    expect(stored()).toEqual(before);
  });

  it.each([
    ["2.6", 201, 3],
    ["", 201, 1],
    ["-3", 422, 0],
    ["três", 422, 0],
    ["1e3", 422, 0],
  ])("reads a duration of %j", async (duration, status, seconds) => {
    const produto = await chatNamed(api, carla, enterprise.uuid, "produto");
    const sent = await post(carla, `/chats/${produto.id}/messages`, form({ "content[audio_duration]": duration }, [["content[audio]", clip(webm()), "audio.webm"]]));
    expect(sent.status).toBe(status);
    if (status === 201) expect((sent.body.data.content.audio as FileRecord).duration).toBe(seconds);
  });

  it("lets only those who may write post a clip, replying within the chat", async () => {
    const diretoria = await chatNamed(api, ana, enterprise.uuid, "diretoria");
    const geral = await chatNamed(api, ana, enterprise.uuid, "geral");
    expect((await post(carla, `/chats/${diretoria.id}/audio`, form({}, [["audio", clip(webm()), "audio.webm"]]))).status).toBe(404);
    expect((await post(carla, `/chats/${geral.id}/audio`, form({ duration: "2" }))).status).toBe(422);

    changeDatabase(service, `UPDATE chats SET only_admins_can_post = 1 WHERE id = ${geral.id}`);
    const refused = await post(carla, `/chats/${geral.id}/audio`, form({}, [["audio", clip(webm()), "audio.webm"]]));
    changeDatabase(service, `UPDATE chats SET only_admins_can_post = 0 WHERE id = ${geral.id}`);
    expect(refused.status).toBe(403);

    const question = await post(ana, `/chats/${geral.id}/messages`, form({ "content[text]": "Alguém grava um áudio?" }));
    const answer = await post(carla, `/chats/${geral.id}/audio`, form({ parent_id: String(question.body.data.id) }, [["audio", clip(webm()), "audio.webm"]]));
    expect(answer.status).toBe(201);
    expect(answer.body.data.parent?.id).toBe(question.body.data.id);
  });
});
