import { describe, expect, it } from "vitest";
import { nextEditTarget } from "./editNavigation";
import type { Message } from "./messageRecords";

// Oldest first: 1, 3 and 5 are the user's own editable messages; 2 is someone else's, 4 too old.
const messages: Message[] = [1, 2, 3, 4, 5, 6].map((id) => ({ id }));
const editable = (m: Message) => [1, 3, 5].includes(Number(m.id));

describe("nextEditTarget", () => {
  it.each([
    { case: "Up from the composer edits the newest own message", editing: null, direction: "up", next: 5 },
    { case: "Down from the composer does nothing", editing: null, direction: "down", next: null },
    { case: "Up again goes to the next older own message", editing: 5, direction: "up", next: 3 },
    { case: "Up skips other people's messages", editing: 3, direction: "up", next: 1 },
    { case: "Up on the oldest stays there", editing: 1, direction: "up", next: 1 },
    { case: "Down goes back to a newer one", editing: 1, direction: "down", next: 3 },
    { case: "Down past the newest ends editing", editing: 5, direction: "down", next: null },
    { case: "an edited message that is gone starts again from the newest", editing: 99, direction: "up", next: 5 },
  ] as const)("$case", ({ editing, direction, next }) => {
    expect(nextEditTarget(messages, editable, editing, direction)).toBe(next);
  });

  it("finds nothing to edit when no own message may still change", () => {
    expect(nextEditTarget(messages, () => false, null, "up")).toBeNull();
  });
});
