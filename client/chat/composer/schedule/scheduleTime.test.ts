import { describe, expect, it } from "vitest";
import { translationsIn } from "../../../shared/translationHarness";
import { checkSchedule, dayButtonLabel, defaultSlot, NEEDS_CONTENT_MESSAGE, NEEDS_FUTURE_MESSAGE, scheduledInstant, slotLabel, TIME_SLOTS } from "./scheduleTime";

const SAO_PAULO = "America/Sao_Paulo";
const NEW_YORK = "America/New_York";
const inPortuguese = { t: translationsIn("pt-BR").t, language: "pt-BR" };
const inEnglish = { t: translationsIn("en").t, language: "en" };

describe("the times offered", () => {
  it("are 96 quarters of an hour labelled by hour and minutes", () => {
    expect(TIME_SLOTS).toHaveLength(96);
    expect([TIME_SLOTS[0], TIME_SLOTS[37], TIME_SLOTS[95]]).toEqual(["00:00", "09:15", "23:45"]);
    expect(["00:00", "09:00", "09:15", "23:45"].map(slotLabel)).toEqual(["0h", "9h", "9h15", "23h45"]);
  });

  it.each([
    ["in the middle of an hour", "2025-06-10T12:20:00Z", SAO_PAULO, "10:00"],
    ["at the start of an hour", "2025-06-10T12:00:00Z", SAO_PAULO, "10:00"],
    ["late at night", "2025-06-11T02:50:00Z", SAO_PAULO, "00:00"],
    ["in another zone", "2025-06-10T12:20:00Z", NEW_YORK, "09:00"],
  ])("default to the next full hour %s", (_, now, zone, slot) => {
    expect(defaultSlot(new Date(now), zone)).toBe(slot);
  });
});

describe("the date button", () => {
  const now = new Date("2025-03-14T15:00:00Z");
  it.each([
    [null, "Selecione a data", "Selecione a data"],
    ["2025-03-14", "Hoje", "Today"],
    ["2025-03-15", "Amanhã", "Tomorrow"],
    ["2025-04-02", "2 de abr", "Apr 2"],
  ])("%s reads %s, in English %s", (day, portugueseLabel, englishLabel) => {
    expect(dayButtonLabel(day, now, SAO_PAULO, inPortuguese)).toBe(portugueseLabel);
    expect(dayButtonLabel(day, now, SAO_PAULO, inEnglish)).toBe(englishLabel);
  });

  it("knows today by the zone's calendar, not by UTC", () => {
    // 23:30 in São Paulo is already the next day in UTC.
    expect(dayButtonLabel("2025-03-14", new Date("2025-03-15T02:30:00Z"), SAO_PAULO, inPortuguese)).toBe("Hoje");
  });
});

describe("the moment sent", () => {
  it.each([
    ["a normal day in São Paulo", "2025-03-20", "09:00", SAO_PAULO, "2025-03-20T12:00:00.000Z"],
    ["New York before the clocks go forward", "2024-03-09", "09:00", NEW_YORK, "2024-03-09T14:00:00.000Z"],
    ["New York after the clocks went forward", "2024-03-11", "09:00", NEW_YORK, "2024-03-11T13:00:00.000Z"],
    ["São Paulo on its old summer time", "2018-11-05", "09:00", SAO_PAULO, "2018-11-05T11:00:00.000Z"],
    ["São Paulo the day before summer time began", "2018-11-03", "09:00", SAO_PAULO, "2018-11-03T12:00:00.000Z"],
  ])("keeps the wall-clock time chosen: %s", (_, day, slot, zone, iso) => {
    expect(scheduledInstant(day, slot, zone).toISOString()).toBe(iso);
  });
});

describe("confirming a schedule", () => {
  const now = new Date("2025-03-15T02:50:00Z"); // 23:50 on 14 March in São Paulo
  const base = { hasContent: true, zone: SAO_PAULO, now };
  it.each([
    ["nothing to send", { ...base, hasContent: false, day: "2025-03-16", slot: "10:00" }, { ok: false, message: NEEDS_CONTENT_MESSAGE }],
    ["no day chosen", { ...base, day: null, slot: "10:00" }, { ok: false, message: NEEDS_FUTURE_MESSAGE }],
    ["23:45 today after 23:45", { ...base, day: "2025-03-14", slot: "23:45" }, { ok: false, message: NEEDS_FUTURE_MESSAGE }],
    ["a past day", { ...base, day: "2025-03-13", slot: "23:45" }, { ok: false, message: NEEDS_FUTURE_MESSAGE }],
    ["midnight tomorrow", { ...base, day: "2025-03-15", slot: "00:00" }, { ok: true, scheduledAt: "2025-03-15T03:00:00.000Z" }],
  ])("%s", (_, choice, expected) => {
    expect(checkSchedule(choice)).toEqual(expected);
  });

  it("a day across the change of clocks goes out at the time chosen", () => {
    const before = new Date("2024-03-09T15:00:00Z"); // Saturday 10:00 in New York, standard time
    expect(checkSchedule({ hasContent: true, day: "2024-03-10", slot: "10:00", zone: NEW_YORK, now: before })).toEqual({ ok: true, scheduledAt: "2024-03-10T14:00:00.000Z" });
  });
});
