import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

// Audio clips in chat are recorded in the app's own web view: the microphone request must be
// granted and the recorder must produce data. Under automation the device is WebKit's generated one.
describe("recording from the microphone in the desktop app", () => {
  let service: LocalService;
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    service = await startLocalService();
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
    await service?.stop();
  });

  it("grants the microphone, and the page hears it", async () => {
    // The engine's media recorder cannot encode audio on every GStreamer; clips are then made from
    // the samples Web Audio delivers, so those are what must arrive. (The generated devices skip the
    // permission prompt, so which devices the shell grants is not what this shows.)
    const outcome = await app.session.executeAsync<{ samples: number; energy: number } | { error: string }>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const stream = await navigator.mediaDevices.getUserMedia({ audio: true });
        const context = new AudioContext();
        const source = context.createMediaStreamSource(stream);
        const processor = context.createScriptProcessor(4096, 1, 1);
        let samples = 0, energy = 0;
        processor.onaudioprocess = (event) => {
          const data = event.inputBuffer.getChannelData(0);
          samples += data.length;
          for (const value of data) energy += value * value;
        };
        source.connect(processor);
        processor.connect(context.destination);
        await new Promise((resolve) => setTimeout(resolve, 1200));
        stream.getTracks().forEach((track) => track.stop());
        await context.close();
        return { samples, energy };
      })().then(done, (error) => done({ error: String(error) }));
    `);
    expect(outcome).not.toHaveProperty("error");
    const heard = outcome as { samples: number; energy: number };
    expect(heard.samples).toBeGreaterThan(0);
    expect(heard.energy).toBeGreaterThan(0);
  });

  it("sends a voice clip recorded in the composer, stored as what the recorder made", async () => {
    await app.signIn(demoAccounts.member, demoPassword);
    await waitUntil(async () => (await app.session.url()) === `zibo://localhost/c/${service.enterpriseUuid}`, "the enterprise home");
    const click = (selector: string) =>
      app.session.execute<boolean>(`const target = document.querySelector(arguments[0]); if (!target) return false; target.click(); return true;`, selector);
    await app.openChannel("geral");
    await waitUntil(() => click('button[aria-label="Gravar Áudio"]'), "the record button");
    await waitUntil(
      async () => (await app.session.execute<string>("return document.querySelector('[data-testid=recording-counter]')?.textContent ?? ''")) >= "00:01",
      "a second of recording",
    );
    const chatId = /\/chat\/(\d+)\//.exec(await app.session.url())?.[1];
    expect(chatId).toBeDefined();
    await waitUntil(() => click('button[aria-label="Enviar áudio"]'), "the send button");

    // The member's newest message in #geral carries the clip, as the bytes the recorder made.
    const { token } = (await (await fetch(`${service.apiUrl}/auth`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email: demoAccounts.member, password: demoPassword }),
    })).json()) as { token: string };
    type Audio = { type?: string; duration?: number; size?: number };
    let audio: Audio | undefined;
    await waitUntil(async () => {
      const answer = (await (await fetch(`${service.apiUrl}/chats/${chatId}/messages?page=1`, {
        headers: { Authorization: `Bearer ${token}`, "X-Enterprise-Id": service.enterpriseUuid },
      })).json()) as { data?: { paginate?: { data?: Array<{ content?: { audio?: Audio | null } }> } } };
      audio = answer.data?.paginate?.data?.at(-1)?.content?.audio ?? undefined;
      return audio !== undefined;
    }, "the clip in the conversation");
    expect(audio?.type).toMatch(/^audio\//);
    expect(audio?.duration).toBeGreaterThanOrEqual(1);
    expect(audio?.size).toBeGreaterThan(44);
  });
});
