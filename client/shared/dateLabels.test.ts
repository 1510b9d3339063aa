import { describe, expect, it } from "vitest";
import { calendarDayOffset, dayAtTime, dayHeading, formatDate, numericDateTime, type DateForm } from "./dateLabels";
import { translationsIn } from "./translationHarness";

const portuguese = translationsIn("pt-BR");
const english = translationsIn("en");
const words = { "pt-BR": { t: portuguese.t, language: "pt-BR" }, en: { t: english.t, language: "en" } } as const;

const now = new Date(2027, 0, 3, 12, 0);

describe("the forms of a date in each language", () => {
  const date = new Date(2026, 2, 5, 9, 7);
  it.each<[DateForm, string, string]>([
    ["long", "05 de março de 2026", "March 5, 2026"],
    ["dayMonth", "5 de março", "March 5"],
    ["dayShortMonth", "5 de mar", "Mar 5"],
    ["weekdayDayMonth", "Quinta-feira, 5 de março", "Thursday, March 5"],
    ["numeric", "05/03/2026", "03/05/2026"],
  ])("%s", (form, portugueseText, englishText) => {
    expect([formatDate(date, form, "pt-BR"), formatDate(date, form, "en")]).toEqual([portugueseText, englishText]);
  });

  it.each([
    [undefined, "05/03/2026 09:07"],
    ["pt-BR", "05/03/2026 09:07"],
    ["en-US", "03/05/2026 09:07"],
    ["EN", "03/05/2026 09:07"],
    ["fr", "05/03/2026 09:07"],
  ])("with the language %s a date and time reads %s", (language, text) => {
    expect(numericDateTime(date, language)).toBe(text);
  });
});

describe("days near today", () => {
  it.each([
    ["today", new Date(2027, 0, 3, 0, 0), 0],
    ["late yesterday", new Date(2027, 0, 2, 23, 59), -1],
    ["early tomorrow", new Date(2027, 0, 4, 0, 1), 1],
    ["across the year", new Date(2026, 11, 31, 12, 0), -3],
  ])("%s is %i days away", (_, date, offset) => {
    expect(calendarDayOffset(date, now)).toBe(offset);
  });

  it.each([
    ["pt-BR", ["Hoje", "Ontem", "31 de dezembro de 2026", "02 de janeiro de 2026"], "Hoje às 08:05"],
    ["en", ["Today", "Yesterday", "December 31, 2026", "January 2, 2026"], "Today at 08:05"],
  ] as const)("make day separators and times in %s", (language, headings, atTime) => {
    const dates = [new Date(2027, 0, 3, 8, 5), new Date(2027, 0, 2, 23, 59), new Date(2026, 11, 31, 8, 5), new Date(2026, 0, 2, 8, 5)];
    expect(dates.map((date) => dayHeading(date, now, words[language]))).toEqual(headings);
    expect(dayAtTime(dayHeading(dates[0]!, now, words[language]), dates[0]!, words[language].t)).toBe(atTime);
  });

  it("tomorrow gets no separator word: separators only look back", () => {
    expect(dayHeading(new Date(2027, 0, 4, 9, 0), now, words.en)).toBe("January 4, 2027");
  });
});
