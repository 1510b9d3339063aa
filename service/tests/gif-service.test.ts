// The local stand-in for the GIF search service: the provider's answer shape, its key,
// search by title words (case and accents aside), paging, and the pictures themselves.
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startService, type RunningService } from "./support/service";

interface GifItem {
  id: number;
  title: string;
  slug: string;
  file: Record<"xs" | "sm" | "md" | "hd", { gif: { url: string; width: number; height: number } }>;
}
interface GifPage {
  result: boolean;
  data: { data: GifItem[]; current_page: number; per_page: number; has_next: boolean };
}

let service: RunningService;
const key = "chave-de-teste";

async function gifs(path: string, withKey = key): Promise<{ status: number; body: GifPage & { message?: string } }> {
  const response = await fetch(`${service.apiUrl}/gif-service/v1/${withKey}/gifs/${path}`);
  return { status: response.status, body: (await response.json()) as GifPage & { message?: string } };
}

beforeAll(async () => {
  service = await startService(["--gif-key", key]);
});
afterAll(async () => service?.stop());

describe("the GIF search stand-in", () => {
  it("answers only to its key, with no session needed", async () => {
    const wrong = await gifs("trending", "local-gif-key");
    expect(wrong.status).toBe(401);
    expect(wrong.body).toMatchObject({ result: false, message: "Chave de API inválida." });
    expect((await gifs("trending")).status).toBe(200);
  });

  it("pages through the trending set", async () => {
    const first = await gifs("trending?per_page=4&page=1");
    expect(first.body).toMatchObject({ result: true, data: { current_page: 1, per_page: 4, has_next: true } });
    expect(first.body.data.data).toHaveLength(4);
    const all = await gifs("trending");
    const total = all.body.data.data.length;
    expect(total).toBeGreaterThanOrEqual(8);
    expect(all.body.data).toMatchObject({ per_page: 24, has_next: false });
    const last = await gifs(`trending?per_page=4&page=${Math.ceil(total / 4)}`);
    expect(last.body.data.has_next).toBe(false);
    expect(last.body.data.data.length).toBe(total - 4 * (Math.ceil(total / 4) - 1));
    const ids = new Set(all.body.data.data.map((item) => item.id));
    expect(ids.size).toBe(total);
  });

  it.each([
    ["CAFE", ["Café da manhã"]],
    ["manhã", ["Café da manhã"]],
    ["parab", ["Parabéns!"]],
    ["gato curioso", ["Gato curioso"]],
    ["gato festa", []],
    ["<script>", []],
  ])("finds %j by the words of titles and slugs", async (query, titles) => {
    const found = await gifs(`search?q=${encodeURIComponent(query)}&per_page=24&page=1`);
    expect(found.status).toBe(200);
    expect(found.body.data.data.map((item) => item.title)).toEqual(titles);
  });

  it("serves each size as an inert GIF of the size it announces", async () => {
    const [item] = (await gifs("search?q=gato")).body.data.data;
    for (const size of ["xs", "sm", "md", "hd"] as const) {
      const { url, width, height } = item!.file[size].gif;
      const served = await fetch(url);
      expect(served.headers.get("content-type")).toBe("image/gif");
      expect(served.headers.get("x-content-type-options")).toBe("nosniff");
      const bytes = new Uint8Array(await served.arrayBuffer());
      expect(new TextDecoder().decode(bytes.slice(0, 6))).toBe("GIF89a");
      expect([bytes[6]! | (bytes[7]! << 8), bytes[8]! | (bytes[9]! << 8)]).toEqual([width, height]);
      expect(bytes.length).toBeLessThan(20_000);
    }
    expect((await fetch(`${service.apiUrl}/gif-service/files/nada-md.gif`)).status).toBe(404);
  });
});
