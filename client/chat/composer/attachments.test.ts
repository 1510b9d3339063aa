import { describe, expect, it } from "vitest";
import { addAttachments, chipExtension, MAX_ATTACHMENT_BYTES } from "./attachments";

/** A file of a given size without allocating it. */
function sized(name: string, size: number, type = "application/pdf"): File {
  const file = new File([], name, { type });
  Object.defineProperty(file, "size", { value: size });
  return file;
}
const files = (count: number, prefix = "f") => Array.from({ length: count }, (_, i) => sized(`${prefix}${i + 1}.pdf`, 10));

describe("adding attachments", () => {
  it.each([
    { case: "eleven at once keep the first ten", current: 0, incoming: 11, reserved: 0, kept: 10, overLimit: true },
    { case: "ten fit", current: 0, incoming: 10, reserved: 0, kept: 10, overLimit: false },
    { case: "three more on eight keep two", current: 8, incoming: 3, reserved: 0, kept: 10, overLimit: true },
    { case: "kept clips take places", current: 5, incoming: 5, reserved: 2, kept: 8, overLimit: true },
    { case: "a full message takes nothing", current: 10, incoming: 1, reserved: 0, kept: 10, overLimit: true },
  ])("$case", ({ current, incoming, reserved, kept, overLimit }) => {
    const added = addAttachments(files(current, "old"), files(incoming, "new"), reserved);
    expect(added.files).toHaveLength(kept);
    expect(added.overLimit).toBe(overLimit);
    expect(added.files.slice(0, current).map((f) => f.name)).toEqual(files(current, "old").map((f) => f.name));
  });

  it("refuses a file over 50 MB by name and keeps the others", () => {
    const added = addAttachments([], [sized("a.pdf", 10), sized("grande.mov", 51 * 1024 * 1024, "video/quicktime"), sized("b.pdf", MAX_ATTACHMENT_BYTES)]);
    expect(added.tooLarge).toEqual(["grande.mov"]);
    expect(added.files.map((f) => f.name)).toEqual(["a.pdf", "b.pdf"]);
    expect(added.overLimit).toBe(false);
  });

  it("accepts an empty file, which the service stores as it is", () => {
    expect(addAttachments([], [sized("vazio.txt", 0, "text/plain")]).files).toHaveLength(1);
  });
});

describe("a chip's extension", () => {
  it.each([
    ["relatorio.PDF", "pdf"],
    ["archive.tar.gz", "gz"],
    ["LEIAME", "file"],
    [".bashrc", "file"],
    ["ponto.", "file"],
  ])("%s → %s", (name, extension) => {
    expect(chipExtension(name)).toBe(extension);
  });
});
