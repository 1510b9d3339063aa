import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createSaveQueue, createSaveQueues, type SectionSave } from "./saveQueue";

type Work = { work_completed: boolean; step: number };

/** A service whose answers take a second; `fail` makes the next answers fail. */
function slowService(fail: (save: SectionSave<Work>) => boolean = () => false) {
  const sent: SectionSave<Work>[] = [];
  const send = (save: SectionSave<Work>) => {
    sent.push(save);
    return new Promise<void>((resolve, reject) => setTimeout(() => (fail(save) ? reject(new Error("500")) : resolve()), 1000));
  };
  return { sent, send };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("a section's save queue", () => {
  it("coalesces changes made while a save runs into one follow-up carrying the last state", async () => {
    const service = slowService();
    const saved = vi.fn();
    const queue = createSaveQueue(service.send, { onSaved: saved, onError: vi.fn() });
    queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: true, step: 1 } });
    for (const step of [2, 3, 4]) queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: step % 2 === 0, step } });
    await vi.runAllTimersAsync();
    expect(service.sent.map((s) => s.payload.step)).toEqual([1, 4]);
    expect(saved).toHaveBeenCalledTimes(2);
  });

  it("sends every save to the enterprise it was made for, even after a switch mid-save", async () => {
    const service = slowService();
    const saved: string[] = [];
    const queue = createSaveQueue(service.send, { onSaved: (s) => saved.push(s.enterpriseUuid), onError: vi.fn() });
    queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: true, step: 1 } });
    await vi.advanceTimersByTimeAsync(500);
    // The user switched enterprise and changed the form of the other one.
    queue.enqueue({ enterpriseUuid: "b", payload: { work_completed: false, step: 2 } });
    await vi.runAllTimersAsync();
    expect(service.sent.map((s) => [s.enterpriseUuid, s.payload.step])).toEqual([["a", 1], ["b", 2]]);
    expect(saved).toEqual(["a", "b"]);
  });

  it("reports a failure once when nothing newer waits, and sends the newer save instead when one does", async () => {
    const service = slowService((save) => save.payload.step === 1);
    const failed = vi.fn();
    const queue = createSaveQueue(service.send, { onSaved: vi.fn(), onError: failed });
    queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: true, step: 1 } });
    await vi.runAllTimersAsync();
    expect(failed).toHaveBeenCalledTimes(1);

    queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: true, step: 1 } });
    queue.enqueue({ enterpriseUuid: "a", payload: { work_completed: false, step: 2 } });
    await vi.runAllTimersAsync();
    expect(failed).toHaveBeenCalledTimes(1);
    expect(service.sent.map((s) => s.payload.step)).toEqual([1, 1, 2]);
  });
});

describe("the save queues of the form", () => {
  it("keeps a change waiting in one enterprise when the same section is changed in another after a switch", async () => {
    const service = slowService();
    const saved: Array<[string, number]> = [];
    const queues = createSaveQueues<"work" | "dnd", Work>(service.send, { onSaved: (s) => saved.push([s.enterpriseUuid, s.payload.step]), onError: vi.fn() });
    queues.enqueue("work", { enterpriseUuid: "a", payload: { work_completed: true, step: 1 } });
    await vi.advanceTimersByTimeAsync(200);
    // Still in enterprise A: this change waits behind the request in flight.
    queues.enqueue("work", { enterpriseUuid: "a", payload: { work_completed: false, step: 2 } });
    await vi.advanceTimersByTimeAsync(200);
    // Switched to B before A's request ended, and changed the same section there.
    queues.enqueue("work", { enterpriseUuid: "b", payload: { work_completed: true, step: 3 } });
    await vi.runAllTimersAsync();
    expect(service.sent.map((s) => [s.enterpriseUuid, s.payload.step])).toEqual([["a", 1], ["b", 3], ["a", 2]]);
    expect(saved).toEqual(expect.arrayContaining([["a", 1], ["a", 2], ["b", 3]]));
    expect(saved).toHaveLength(3);
  });

  it("saves the sections of one enterprise independently, each coalescing its own changes", async () => {
    const service = slowService();
    const queues = createSaveQueues<"work" | "dnd", Work>(service.send, { onSaved: vi.fn(), onError: vi.fn() });
    for (const step of [1, 2, 3]) queues.enqueue("work", { enterpriseUuid: "a", payload: { work_completed: true, step } });
    queues.enqueue("dnd", { enterpriseUuid: "a", payload: { work_completed: true, step: 10 } });
    await vi.runAllTimersAsync();
    expect(service.sent.map((s) => s.payload.step)).toEqual([1, 10, 3]);
  });
});
