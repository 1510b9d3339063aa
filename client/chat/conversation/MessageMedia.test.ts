import { describe, expect, it } from "vitest";
import { safeMediaUrl } from "./MessageMedia";

const SERVICE = "http://127.0.0.1:8000";

describe("media addresses the page loads", () => {
  it.each([
    [{ url: "https://cdn.test/a.png" }, "https://cdn.test/a.png"],
    [{ url: "http://127.0.0.1:8000/storage/chat-files/a.png" }, "http://127.0.0.1:8000/storage/chat-files/a.png"],
    [{ url: "http://elsewhere.test/a.png" }, null],
    [{ url: "http://127.0.0.1:9999/a.png" }, null],
    [{ path: "blob:http://app/1" }, "blob:http://app/1"],
    [{ file: "data:image/png;base64,AAAA" }, "data:image/png;base64,AAAA"],
    [{ url: "data:text/html;base64,AAAA" }, null],
    [{ url: "javascript:alert(1)" }, null],
    [{ url: "", full_url: "https://cdn.test/b.png" }, "https://cdn.test/b.png"],
  ])("%j → %s", (entry, expected) => {
    expect(safeMediaUrl(entry, SERVICE)).toBe(expected);
  });
});
