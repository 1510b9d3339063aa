import { describe, expect, it } from "vitest";
import { formatServiceDay, parseServiceDate } from "./serviceDate";

describe("service dates", () => {
  it("reads a day as that day in local time, not the previous one", () => {
    const date = parseServiceDate("2025-03-01");
    expect([date?.getFullYear(), date?.getMonth(), date?.getDate(), date?.getHours()]).toEqual([2025, 2, 1, 0]);
  });

  it.each([
    ["2025-03-01 14:05:09", "01/03/2025", "03/01/2025"],
    ["2025-12-31T23:59:00", "31/12/2025", "12/31/2025"],
    ["2025-02-30", "", ""],
    ["ontem", "", ""],
    [null, "", ""],
  ])("%j → %j, in English %j", (value, day, englishDay) => {
    expect(formatServiceDay(value, "pt-BR")).toBe(day);
    expect(formatServiceDay(value, "en")).toBe(englishDay);
  });
});
