import { beforeEach, describe, expect, it, vi } from "vitest";

type Reporter = typeof import("./errorReporter");
type Sdk = typeof import("./errorReporterSdk");

// A stand-in for the SDK that records what each captured error was tagged with.
function fakeSdk() {
  const captured: Array<{ error: unknown; tags: Record<string, string> }> = [];
  let tags: Record<string, string> = {};
  const scope = { setTag: (name: string, value: string) => (tags[name] = value), setContext: vi.fn(), setFingerprint: vi.fn() };
  const sdk = {
    init: vi.fn(),
    withScope: (callback: (s: typeof scope) => void) => {
      tags = {};
      callback(scope);
    },
    captureException: (error: unknown) => captured.push({ error, tags }),
  };
  return { sdk: sdk as unknown as Sdk, init: sdk.init, captured };
}

describe("error reporter started after the first paint", () => {
  let reporter: Reporter;
  beforeEach(async () => {
    vi.resetModules();
    reporter = await import("./errorReporter");
  });

  it("keeps reports made before the SDK loads and hands them over once it has started", async () => {
    const { sdk, init, captured } = fakeSdk();
    const early = new Error("before the first paint");
    reporter.reportError(early, { tags: { source: "boot" } });
    expect(captured).toEqual([]);

    await reporter.startErrorReporter(() => Promise.resolve(sdk));
    expect(init).toHaveBeenCalledOnce();
    const late = new Error("after");
    reporter.reportError(late, { tags: { source: "page" } });
    expect(captured).toEqual([
      { error: early, tags: { source: "boot" } },
      { error: late, tags: { source: "page" } },
    ]);
  });

  it("loads the SDK once however often it is started", async () => {
    const load = vi.fn(() => Promise.resolve(fakeSdk().sdk));
    await Promise.all([reporter.startErrorReporter(load), reporter.startErrorReporter(load)]);
    expect(load).toHaveBeenCalledOnce();
  });

  it("keeps a bounded number of waiting reports", async () => {
    for (let i = 0; i < 500; i++) reporter.reportError(new Error(String(i)), { tags: {} });
    const { sdk, captured } = fakeSdk();
    await reporter.startErrorReporter(() => Promise.resolve(sdk));
    expect(captured.length).toBe(50);
    expect(captured[0]?.error).toEqual(new Error("0"));
  });

  it("never fails the page when the SDK cannot load", async () => {
    reporter.reportError(new Error("lost"), { tags: {} });
    await expect(reporter.startErrorReporter(() => Promise.reject(new Error("offline")))).resolves.toBeUndefined();
  });
});
