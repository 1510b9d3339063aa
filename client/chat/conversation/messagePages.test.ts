import { describe, expect, it } from "vitest";
import { displayedMessages, withAppended, withConfirmed, withHeard, withOlderPage, type Pages } from "./messagePages";
import type { Message } from "./messageRecords";

const ANA = 1;
const BRUNO = 2;

const msg = (id: number | string, extra: Partial<Message> = {}): Message => ({ id, author: { id: ANA, name: "Ana" }, content: { text: "ok" }, ...extra });
const pending = (id: string, nonce: string) => msg(id, { _pending: true, nonce });
const ids = (pages: Pages) => displayedMessages(pages).map((m) => String(m.id));
const page = (...data: Message[]) => ({ data, current_page: 1, last_page: 2 });

describe("the loaded pages", () => {
  it("show older pages first and a message present in two pages once", () => {
    const pages = withOlderPage([page(msg(3), msg(4))], { data: [msg(1), msg(2), msg(3)], current_page: 2, last_page: 2 });
    expect(ids(pages)).toEqual(["1", "2", "3", "4"]);
  });

  it("append a message once, by id", () => {
    const once = withAppended([page(msg(1))], msg(2));
    expect(ids(withAppended(once, msg(2)))).toEqual(["1", "2"]);
  });
});

describe("a send and its echo, in either order", () => {
  const sent = (id: number, nonce: string) => msg(id, { nonce });
  const start = () => withAppended(withAppended([page(msg(1))], pending("temp-a", "n-a")), pending("temp-b", "n-b"));

  it.each([
    ["answer first", ["answer", "echo"]],
    ["echo first", ["echo", "answer"]],
  ])("end with exactly one copy of each of two quick identical sends (%s)", (_name, order) => {
    let pages: Pages = start();
    for (const step of order) {
      if (step === "answer") pages = withConfirmed(withConfirmed(pages, "temp-b", sent(11, "n-b")), "temp-a", sent(10, "n-a"));
      else pages = withHeard(withHeard(pages, sent(10, "n-a"), ANA), sent(11, "n-b"), ANA);
    }
    expect(ids(pages)).toEqual(["1", "10", "11"]);
    expect(displayedMessages(pages).some((m) => m._pending)).toBe(false);
  });

  it("replaces a failed copy when the send did get through after all", () => {
    const failed = withAppended([page(msg(1))], { ...pending("temp-a", "n-a"), _pending: false, _failed: true });
    expect(ids(withHeard(failed, sent(10, "n-a"), ANA))).toEqual(["1", "10"]);
  });

  it("appends an own message sent from another device, and others' messages", () => {
    const pages = start();
    expect(ids(withHeard(pages, sent(12, "elsewhere"), ANA))).toEqual(["1", "temp-a", "temp-b", "12"]);
    expect(ids(withHeard(pages, msg(13, { author: { id: BRUNO }, nonce: "n-a" }), ANA))).toEqual(["1", "temp-a", "temp-b", "13"]);
  });
});
