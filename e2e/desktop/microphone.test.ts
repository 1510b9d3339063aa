import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type DesktopApp } from "./harness/desktopApp";

// Audio clips in chat are recorded in the app's own web view: the microphone request must be
// granted and the recorder must produce data. Under automation the device is WebKit's generated one.
describe("recording from the microphone in the desktop app", () => {
  let desktop: DesktopEnvironment;
  let app: DesktopApp;

  beforeAll(async () => {
    desktop = await DesktopEnvironment.start();
    app = await desktop.launch();
    await app.waitForEntryPage();
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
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
});
