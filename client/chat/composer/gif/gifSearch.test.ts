import { describe, expect, it } from "vitest";
import { fetchGifPage, GIF_KEY_MISSING, gifPageOf, gifRequestUrl, isAllowedGifAddress } from "./gifSearch";

const PROVIDER = { url: "http://127.0.0.1:8000/api/gif-service/v1", key: "local-gif-key" };
const gif = (url: string) => ({ gif: { url, width: 200, height: 150 } });

describe("the provider's answer", () => {
  it("picks the preview and the full image by size, describes each item and pages by has_next", () => {
    const page = gifPageOf(
      {
        data: {
          data: [
            { id: 1, title: "Gato", slug: "gato-1", file: { xs: gif("https://g.test/1-xs.gif"), sm: gif("https://g.test/1-sm.gif"), md: gif("https://g.test/1-md.gif"), hd: gif("https://g.test/1-hd.gif") } },
            { id: "2", title: "", slug: "cachorro", file: { xs: gif("https://g.test/2-xs.gif"), hd: gif("https://g.test/2-hd.gif") } },
            { id: 3, file: { sm: gif("http://127.0.0.1:8000/files/3.gif") } },
            { id: 4, title: "Sem imagem grande", file: { xs: gif("https://g.test/4-xs.gif") } },
            { id: 5, title: "Endereço proibido", file: { md: gif("javascript:alert(1)") } },
            { id: 6, title: "http de fora", file: { md: gif("http://elsewhere.test/6.gif") } },
            "lixo",
          ],
          current_page: 2,
          has_next: true,
        },
      },
      PROVIDER.url,
    );
    expect(page.items.map((i) => [i.id, i.description, i.preview.url, i.full.url])).toEqual([
      ["1", "Gato", "https://g.test/1-sm.gif", "https://g.test/1-md.gif"],
      ["2", "cachorro", "https://g.test/2-xs.gif", "https://g.test/2-hd.gif"],
      ["3", "GIF", "http://127.0.0.1:8000/files/3.gif", "http://127.0.0.1:8000/files/3.gif"],
    ]);
    expect(page.nextPage).toBe(3);
  });

  it.each([
    ["no has_next", { data: { data: [], current_page: 4 } }],
    ["not an answer at all", "<html>"],
    ["null", null],
  ])("ends the paging with %s", (_, answer) => {
    expect(gifPageOf(answer, PROVIDER.url)).toEqual({ items: [], nextPage: null });
  });
});

describe("addresses", () => {
  it.each([
    ["https://static.klipy.test/a.gif", true],
    ["http://127.0.0.1:8000/gif/a.gif", true],
    ["http://127.0.0.1:9999/gif/a.gif", false],
    ["data:image/gif;base64,AAAA", false],
    ["não é endereço", false],
  ])("%s may be loaded: %s", (address, allowed) => {
    expect(isAllowedGifAddress(address, PROVIDER.url)).toBe(allowed);
  });

  it("asks for trending with an empty query and for a search otherwise", () => {
    expect(gifRequestUrl(PROVIDER, "  ", 1)).toBe("http://127.0.0.1:8000/api/gif-service/v1/local-gif-key/gifs/trending?per_page=24&page=1");
    expect(gifRequestUrl(PROVIDER, "bom dia", 2)).toBe("http://127.0.0.1:8000/api/gif-service/v1/local-gif-key/gifs/search?per_page=24&page=2&q=bom+dia");
  });

  it("fails at once without a key", async () => {
    await expect(fetchGifPage("gato", 1, { ...PROVIDER, key: "" })).rejects.toThrow(GIF_KEY_MISSING);
  });
});
