import { describe, expect, it } from "vitest";
import { recorderTypeFor } from "./clipRecorder";

describe("recorderTypeFor", () => {
  it.each([
    { name: "prefers webm", supported: ["audio/webm", "audio/mp4"], expected: "audio/webm" },
    { name: "takes mp4 where only it records", supported: ["audio/mp4"], expected: "audio/mp4" },
    { name: "falls back to samples when nothing records", supported: [] as string[], expected: null },
  ])("$name", ({ supported, expected }) => {
    expect(recorderTypeFor((type) => supported.includes(type))).toBe(expected);
  });

  it("treats a missing or throwing check as nothing recordable", () => {
    expect(recorderTypeFor(undefined)).toBeNull();
    expect(recorderTypeFor(() => { throw new Error("no"); })).toBeNull();
  });
});
