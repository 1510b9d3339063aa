import { describe, expect, it } from "vitest";
import { createConnectivityMonitor, RECHECK_MS } from "./connectivityMonitor";

/** A monitor over a browser flag, a service that answers or not, and a clock moved by hand. */
function setUp(browserOnline: boolean, serviceAnswers: boolean) {
  const world = { browserOnline, serviceAnswers, probes: 0, now: 0 };
  const timers: Array<{ at: number; run: () => void }> = [];
  const changes: Array<[boolean, boolean]> = [];
  const monitor = createConnectivityMonitor({
    browserOnline: () => world.browserOnline,
    probe: async () => {
      world.probes++;
      return world.serviceAnswers;
    },
    onChange: (online, cameBack) => changes.push([online, cameBack]),
    schedule: (run, ms) => {
      const timer = { at: world.now + ms, run };
      timers.push(timer);
      return () => timers.splice(timers.indexOf(timer), 1);
    },
  });
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const advance = async (ms: number) => {
    world.now += ms;
    for (const timer of timers.filter((t) => t.at <= world.now)) {
      timers.splice(timers.indexOf(timer), 1);
      timer.run();
    }
    await settle();
  };
  return { world, monitor, changes, settle, advance, timers };
}

describe("reachability of the work service", () => {
  it.each([
    ["browser online: believed, nothing asked", true, true, true, 0],
    ["browser offline, service answers: still online", false, true, true, 1],
    ["browser offline, service silent: offline", false, false, false, 1],
  ])("%s", async (_label, browserOnline, serviceAnswers, expectedOnline, expectedProbes) => {
    const { monitor, settle, world } = setUp(browserOnline, serviceAnswers);
    monitor.start();
    await settle();
    expect(monitor.online).toBe(expectedOnline);
    expect(world.probes).toBe(expectedProbes);
  });

  it("keeps checking while the browser says offline, and comes back with the service", async () => {
    const { monitor, changes, settle, advance, world } = setUp(false, false);
    monitor.start();
    await settle();
    expect(changes).toEqual([[false, false]]);
    await advance(RECHECK_MS);
    expect(world.probes).toBe(2);
    world.serviceAnswers = true;
    await advance(RECHECK_MS);
    expect(changes).toEqual([[false, false], [true, true]]);
    // The service answering is checked again later too, in case it goes away.
    await advance(RECHECK_MS);
    expect(world.probes).toBe(4);
  });

  it("goes offline on the browser's event only when the check fails, and back at once on its online event", async () => {
    const { monitor, changes, settle, world, timers } = setUp(true, true);
    monitor.start();
    world.browserOnline = false;
    monitor.browserWentOffline();
    await settle();
    expect(changes).toEqual([]);
    world.serviceAnswers = false;
    monitor.browserWentOffline();
    await settle();
    expect(changes).toEqual([[false, false]]);
    world.browserOnline = true;
    monitor.browserWentOnline();
    expect(changes).toEqual([[false, false], [true, true]]);
    expect(timers).toEqual([]);
  });

  it("runs one check at a time, and a check the user asks for reports its answer", async () => {
    const { monitor, world, settle } = setUp(false, false);
    const [first, second] = [monitor.check(), monitor.check()];
    expect(first).toBe(second);
    expect(await first).toBe(false);
    expect(world.probes).toBe(1);
    world.serviceAnswers = true;
    expect(await monitor.check()).toBe(true);
    await settle();
    expect(monitor.online).toBe(true);
  });

  it("does nothing more once stopped", async () => {
    const { monitor, world, advance, changes } = setUp(false, false);
    monitor.start();
    monitor.stop();
    await advance(RECHECK_MS * 3);
    expect(changes).toEqual([]);
    expect(world.probes).toBe(1);
  });
});
