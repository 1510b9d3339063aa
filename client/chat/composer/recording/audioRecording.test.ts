import { describe, expect, it } from "vitest";
import { counterText, LEVEL_BARS, levelOf, recordingErrorOf, restingLevels, withLevel } from "./audioRecording";

describe("microphone refusals", () => {
  it.each([
    ["NotAllowedError", "permission_denied"],
    ["SecurityError", "permission_denied"],
    ["NotFoundError", "no_device"],
    ["OverconstrainedError", "no_device"],
    ["NotReadableError", "device_busy"],
    ["AbortError", "device_busy"],
    ["TypeError", "generic"],
  ])("%s → %s", (name, code) => {
    const error = recordingErrorOf(new DOMException("x", name));
    expect(error.code).toBe(code);
    expect(error.name).toBe("AudioRecordingError");
  });

  it("a failure without a name is generic", () => {
    expect(recordingErrorOf("?").message).toBe("Could not access the microphone. Try again.");
  });
});

describe("the level display", () => {
  it.each([
    ["silence", [0, 0, 0, 0], 0.1],
    ["a quarter of the range", [64, 64, 64, 64], Math.min(1, (64 / 255) * 3 + 0.1)],
    ["loud", [255, 255], 1],
    ["no bins", [], 0.1],
  ])("%s", (_, bins, level) => {
    expect(levelOf(bins)).toBeCloseTo(level, 6);
  });

  it("starts flat and keeps 300 readings, the newest on the right", () => {
    let levels = restingLevels();
    expect(new Set(levels)).toEqual(new Set([0.15]));
    levels = withLevel(withLevel(levels, 0.5), 0.7);
    expect(levels).toHaveLength(LEVEL_BARS);
    expect(levels.slice(-2)).toEqual([0.5, 0.7]);
  });
});

describe("the counter", () => {
  it.each([
    [0, "00:00"],
    [9.9, "00:09"],
    [61, "01:01"],
    [3600, "60:00"],
  ])("%s s reads %s", (seconds, text) => {
    expect(counterText(seconds)).toBe(text);
  });
});
