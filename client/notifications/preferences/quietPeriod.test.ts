import { describe, expect, it } from "vitest";
import { inQuietPeriod, minutesOfDay } from "./quietPeriod";

describe("the quiet period", () => {
  it.each([
    ["22:00", "07:00", "23:30", true],
    ["22:00", "07:00", "06:59", true],
    ["22:00", "07:00", "07:00", false],
    ["22:00", "07:00", "22:00", true],
    ["22:00", "07:00", "12:00", false],
    ["18:00", "09:00", "08:59", true],
    ["18:00", "09:00", "23:00", true],
    ["09:00", "18:00", "09:00", true],
    ["09:00", "18:00", "18:00", false],
    ["10:00", "10:00", "10:00", false],
    ["10:00", "10:00", "03:00", false],
    ["22:00", "07:00", "7:00", false],
    [null, "07:00", "06:00", false],
  ])("from %s to %s covers %s: %s", (start, end, time, inside) => {
    expect(inQuietPeriod(start, end, time)).toBe(inside);
  });

  it("reads only complete 24-hour times", () => {
    expect(minutesOfDay("23:59")).toBe(23 * 60 + 59);
    for (const bad of ["24:00", "12:60", "7:00", "07:0", "", null]) expect(minutesOfDay(bad)).toBeNull();
  });
});
