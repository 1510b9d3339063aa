import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ReadMarker } from "./readMarker";
import { TypingSender, typingLabel } from "./typingSender";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("read marks", () => {
  const setup = (visible = true) => {
    const sent: Array<[string, number | string]> = [];
    let shown = visible;
    const marker = new ReadMarker((chat, id) => sent.push([chat, id]), () => shown);
    marker.setChat("7");
    return { marker, sent, show: (value: boolean) => (shown = value) };
  };

  it("sends one mark, for the newest, 700 ms after the last of quick reports", () => {
    const { marker, sent } = setup();
    marker.report({ id: 1, sent_at: "2026-03-10T14:00:00Z" });
    vi.advanceTimersByTime(400);
    marker.report({ id: 2, sent_at: "2026-03-10T14:00:01Z" });
    vi.advanceTimersByTime(400);
    marker.report({ id: 3, sent_at: "2026-03-10T14:00:02Z" });
    vi.advanceTimersByTime(699);
    expect(sent).toEqual([]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual([["7", 3]]);
  });

  it("sends nothing for an older report, and tells same-second messages apart by id", () => {
    const { marker, sent } = setup();
    marker.report({ id: 5, sent_at: "2026-03-10T14:00:00Z" });
    vi.advanceTimersByTime(700);
    marker.report({ id: 4, sent_at: "2026-03-10T14:00:00Z" });
    marker.report({ id: 2, sent_at: "2026-03-10T13:00:00Z" });
    vi.advanceTimersByTime(2_000);
    marker.report({ id: 6, sent_at: "2026-03-10T14:00:00Z" });
    vi.advanceTimersByTime(700);
    expect(sent).toEqual([["7", 5], ["7", 6]]);
  });

  it("waits while the window is hidden, then sends 700 ms after it shows", () => {
    const { marker, sent, show } = setup(false);
    marker.report({ id: 1, sent_at: "2026-03-10T14:00:00Z" });
    vi.advanceTimersByTime(5_000);
    expect(sent).toEqual([]);
    show(true);
    marker.visibilityChanged();
    vi.advanceTimersByTime(700);
    expect(sent).toEqual([["7", 1]]);
  });

  it("sends what is pending at once when the chat changes, and starts the new chat afresh", () => {
    const { marker, sent } = setup();
    marker.report({ id: 9, sent_at: "2026-03-10T14:00:00Z" });
    marker.setChat("8");
    expect(sent).toEqual([["7", 9]]);
    marker.report({ id: 1, sent_at: "2026-01-01T00:00:00Z" });
    vi.advanceTimersByTime(700);
    expect(sent).toEqual([["7", 9], ["8", 1]]);
  });
});

describe("typing signals", () => {
  it("sends true once, and false once after 2 seconds of silence", () => {
    const sent: boolean[] = [];
    const typing = new TypingSender((value) => sent.push(value));
    typing.keystroke();
    vi.advanceTimersByTime(1_500);
    typing.keystroke();
    vi.advanceTimersByTime(1_999);
    expect(sent).toEqual([true]);
    vi.advanceTimersByTime(1);
    expect(sent).toEqual([true, false]);
    typing.stop();
    expect(sent).toEqual([true, false]);
  });

  it("stops at once on a send", () => {
    const sent: boolean[] = [];
    const typing = new TypingSender((value) => sent.push(value));
    typing.keystroke();
    typing.stop();
    vi.advanceTimersByTime(5_000);
    expect(sent).toEqual([true, false]);
  });

  it.each([
    [["Ana"], "Ana está digitando"],
    [["Ana", "Bruno"], "Ana e Bruno estão digitando"],
    [["Ana", "Bruno", "Carla"], "3 pessoas estão digitando"],
  ])("names %j", (names, label) => {
    expect(typingLabel(names)).toBe(label);
  });
});
