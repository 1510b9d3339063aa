import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { translationsIn } from "../../shared/translationHarness";
import { groupByDay, scheduledListOf, scheduledSummary, scheduledTime, scheduledTimeLabel, scheduleState, sentTimeLabel, splitScheduled, type ScheduledMessage } from "./scheduledRecords";

// Labels are read on the device's clock: the tests fix it to São Paulo.
const zone = process.env.TZ;
beforeAll(() => {
  process.env.TZ = "America/Sao_Paulo";
});
afterAll(() => {
  if (zone === undefined) delete process.env.TZ;
  else process.env.TZ = zone;
});

const entry = (fields: Partial<ScheduledMessage>): ScheduledMessage => ({ id: 1, ...fields });
const portuguese = translationsIn("pt-BR");
const english = translationsIn("en");
const inPortuguese = { t: portuguese.t, language: "pt-BR" };
const inEnglish = { t: english.t, language: "en" };

describe("reading entries", () => {
  it.each([
    ["ISO in UTC", "2025-03-14T15:00:00Z", "2025-03-14T15:00:00.000Z"],
    ["without a zone is UTC", "2025-03-14T15:00:00", "2025-03-14T15:00:00.000Z"],
    ["a space for the T", "2025-03-14 15:00:00", "2025-03-14T15:00:00.000Z"],
    ["with an offset", "2025-03-14T12:00:00-03:00", "2025-03-14T15:00:00.000Z"],
  ])("a schedule time %s", (_, value, iso) => {
    expect(scheduledTime(value)?.toISOString()).toBe(iso);
  });

  it("drops entries without an id and reads a list or a page of one", () => {
    expect(scheduledListOf({ data: [{ id: 1 }, { nope: true }, null] }).map((e) => e.id)).toEqual([1]);
    expect(scheduledListOf({ data: { data: [{ id: "a" }] } }).map((e) => e.id)).toEqual(["a"]);
    expect(scheduledListOf("<html>")).toEqual([]);
  });

  it.each([
    ["pending", "scheduled"],
    ["waiting", "scheduled"],
    [undefined, "scheduled"],
    ["sent", "sent"],
    ["success", "sent"],
    ["completed", "sent"],
    ["failed", null],
  ])("status %s belongs to %s", (status, state) => {
    expect(scheduleState(status)).toBe(state);
  });

  it("sorts by schedule time and splits still-scheduled from sent", () => {
    const lists = splitScheduled([
      entry({ id: 1, scheduled_at: "2025-03-14T18:00:00Z", status: "pending" }),
      entry({ id: 2, scheduled_at: "2025-03-14T09:00:00Z", status: "sent" }),
      entry({ id: 3, scheduled_at: "2025-03-13T09:00:00Z" }),
      entry({ id: 4, scheduled_at: "2025-03-12T09:00:00Z", status: "failed" }),
    ]);
    expect(lists.scheduled.map((e) => e.id)).toEqual([3, 1]);
    expect(lists.sent.map((e) => e.id)).toEqual([2]);
  });
});

describe("the summary", () => {
  it.each([
    ["audio with its length", { audio: { duration: 4.6 }, text: "oi" }, "Áudio (5s)", "Audio (5s)"],
    ["audio of unknown length", { audio: {} }, "Áudio", "Audio"],
    ["files with a text", { medias: [{}, {}], text: "Relatório" }, "Relatório", "Relatório"],
    ["one file", { medias: [{}] }, "1 arquivo", "1 file"],
    ["three files", { medias: [{}, {}, {}] }, "3 arquivos", "3 files"],
    ["a text", { text: "Bom dia" }, "Bom dia", "Bom dia"],
    ["only a duration", { audio_duration: 3 }, "Áudio", "Audio"],
    ["nothing", {}, "Mensagem", "Message"],
  ])("%s", (_, content, inPortuguese, inEnglish) => {
    expect(scheduledSummary(entry({ content }), portuguese.t)).toBe(inPortuguese);
    expect(scheduledSummary(entry({ content }), english.t)).toBe(inEnglish);
  });
});

describe("times and days", () => {
  const now = new Date("2025-03-14T15:00:00Z"); // Friday 12:00 in São Paulo
  it.each([
    ["today", "2025-03-14T20:05:00Z", "Hoje às 17:05", "Today at 17:05"],
    ["tomorrow", "2025-03-15T12:00:00Z", "Amanhã às 09:00", "Tomorrow at 09:00"],
    ["later", "2025-04-03T13:30:00Z", "3 de abril às 10:30", "April 3 at 10:30"],
    ["tomorrow by the local calendar though still today in UTC", "2025-03-15T02:30:00Z", "Hoje às 23:30", "Today at 23:30"],
  ])("a scheduled row %s", (_, at, portugueseLabel, englishLabel) => {
    expect(scheduledTimeLabel(scheduledTime(at)!, now, inPortuguese)).toBe(portugueseLabel);
    expect(scheduledTimeLabel(scheduledTime(at)!, now, inEnglish)).toBe(englishLabel);
  });

  it.each([
    ["2025-03-14T17:05:00Z", "14h05"],
    ["2025-03-14T12:00:00Z", "9h"],
  ])("a sent row at %s reads %s", (at, label) => {
    expect(sentTimeLabel(scheduledTime(at)!)).toBe(label);
  });

  it.each([
    [inPortuguese, ["Terça-feira, 11 de março", "Ontem", "Hoje"]],
    [inEnglish, ["Tuesday, March 11", "Yesterday", "Today"]],
  ])("groups sent messages by local day with today, yesterday and a capitalised weekday (%#)", (words, labels) => {
    const groups = groupByDay(
      [
        entry({ id: 1, scheduled_at: "2025-03-11T14:00:00Z" }),
        entry({ id: 2, scheduled_at: "2025-03-13T14:00:00Z" }),
        entry({ id: 3, scheduled_at: "2025-03-14T02:00:00Z" }), // 23:00 on the 13th locally
        entry({ id: 4, scheduled_at: "2025-03-14T13:00:00Z" }),
      ],
      now,
      words,
    );
    expect(groups.map((g) => [g.label, g.entries.map((e) => e.id)])).toEqual([
      [labels[0], [1]],
      [labels[1], [2, 3]],
      [labels[2], [4]],
    ]);
  });
});
