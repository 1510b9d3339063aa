import { describe, expect, it } from "vitest";
import { encodeWav, toVoiceSamples } from "./wavEncoding";

const text = (view: DataView, offset: number, length: number) =>
  String.fromCharCode(...Array.from({ length }, (_, i) => view.getUint8(offset + i)));

describe("encodeWav", () => {
  it("writes a RIFF/WAVE header of 16-bit mono PCM and clamps the samples", () => {
    const view = new DataView(encodeWav(new Float32Array([0, 1, -1, 2, -2, 0.5]), 16_000));
    expect([text(view, 0, 4), text(view, 8, 4), text(view, 12, 4), text(view, 36, 4)]).toEqual(["RIFF", "WAVE", "fmt ", "data"]);
    expect(view.byteLength).toBe(44 + 12);
    expect(view.getUint32(4, true)).toBe(36 + 12);
    expect([view.getUint16(20, true), view.getUint16(22, true), view.getUint32(24, true), view.getUint16(34, true)]).toEqual([1, 1, 16_000, 16]);
    expect(view.getUint32(40, true)).toBe(12);
    expect(Array.from({ length: 6 }, (_, i) => view.getInt16(44 + i * 2, true))).toEqual([0, 32767, -32768, 32767, -32768, 16383]);
  });

  it("makes a valid empty file of no samples", () => {
    const view = new DataView(encodeWav(new Float32Array(0)));
    expect(view.byteLength).toBe(44);
    expect(view.getUint32(40, true)).toBe(0);
  });
});

describe("toVoiceSamples", () => {
  it.each([
    { name: "mixes two channels to their mean", channels: [[1, 0], [0, 1]], from: 16_000, expected: [0.5, 0.5] },
    { name: "keeps one channel at the same rate", channels: [[0.25, -0.25]], from: 16_000, expected: [0.25, -0.25] },
    { name: "halves the samples from twice the rate", channels: [[0, 1, 0, 1]], from: 32_000, expected: [0, 0] },
    { name: "interpolates between samples", channels: [[0, 1, 0]], from: 24_000, expected: [0, 0.5] },
    { name: "returns nothing for no samples", channels: [[]], from: 48_000, expected: [] },
  ])("$name", ({ channels, from, expected }) => {
    const out = Array.from(toVoiceSamples(channels.map((c) => Float32Array.from(c)), from));
    expect(out.length).toBe(expected.length);
    out.forEach((value, i) => expect(value).toBeCloseTo(expected[i] ?? Number.NaN, 5));
  });
});
