import { describe, expect, it } from "vitest";
import { fileKind, fileName, filesPageOf } from "./chatFiles";

describe("a chat's files", () => {
  it.each([
    [{ kind: "image", type: "application/pdf" }, "image"],
    [{ kind: "file", type: "video/mp4" }, "video"],
    [{ type: "audio/ogg" }, "audio"],
    [{ type: "application/pdf" }, "file"],
    [{}, "file"],
  ])("%j is a %s", (file, kind) => {
    expect(fileKind(file)).toBe(kind);
  });

  it.each([
    [{ name: "Relatório.pdf", url: "https://x.test/a.pdf" }, "Relatório.pdf"],
    [{ url: "https://x.test/files/plano%20final.pdf?sig=1" }, "plano final.pdf"],
    [{ path: "chat-files/ab.png" }, "ab.png"],
    [{ name: "  " }, "Arquivo"],
  ])("%j is named %s", (file, name) => {
    expect(fileName(file)).toBe(name);
  });

  it("reads a page, tolerating a broken answer", () => {
    expect(filesPageOf({ data: { data: [{ name: "a" }, 3], current_page: 2, last_page: 5 } })).toEqual({ files: [{ name: "a" }], currentPage: 2, lastPage: 5 });
    expect(filesPageOf(null)).toEqual({ files: [], currentPage: 1, lastPage: 1 });
  });
});
