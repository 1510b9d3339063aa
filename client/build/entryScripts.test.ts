import { describe, expect, it } from "vitest";
import { entryScriptTags } from "./entryScripts";

describe("entry page scripts", () => {
  it("loads nothing by default", () => {
    expect(entryScriptTags({})).toEqual([]);
  });

  it("needs both the id and a web host", () => {
    expect(entryScriptTags({ tagManagerId: "T-1" })).toEqual([]);
    expect(entryScriptTags({ analyticsSiteId: "s", analyticsHost: "javascript:alert(1)" })).toEqual([]);
  });

  it("adds the tag-manager loader with its fallback frame and the deferred analytics script", () => {
    const tags = entryScriptTags({
      tagManagerId: "T 1",
      tagManagerHost: "https://tags.example.test",
      analyticsSiteId: "site-9",
      analyticsHost: "https://stats.example.test/ignored/path",
    });
    expect(tags.map((t) => [t.tag, t.injectTo])).toEqual([
      ["script", "head"],
      ["script", "head"],
      ["noscript", "body-prepend"],
      ["script", "head"],
    ]);
    expect(tags[1]?.attrs).toEqual({ async: true, src: "https://tags.example.test/tag.js?id=T%201" });
    expect(tags[3]?.attrs).toEqual({ defer: true, src: "https://stats.example.test/script.js", "data-site-id": "site-9" });
  });
});
