import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { serviceBinary, startService, type RunningService } from "./support/service";

// Releases published through the command line, as the desktop app's update check sees them.
const dir = mkdtempSync(join(tmpdir(), "zibo-releases-"));
const database = join(dir, "service.sqlite");
const archive = join(dir, "zibo-1.0.9-linux-x86_64.tar.gz");
const signatureFile = join(dir, "zibo-1.0.9-linux-x86_64.tar.gz.minisig");
const signatureText = "untrusted comment: signature from minisign secret key\nRUQ=\ntrusted comment: test\nAAAA\n";
let service: RunningService;

async function publish(...args: string[]): Promise<{ code: number; stdout: string; stderr: string }> {
  try {
    const { stdout, stderr } = await promisify(execFile)(serviceBinary, ["publish-release", "--database", database, ...args]);
    return { code: 0, stdout, stderr };
  } catch (failure) {
    const { code, stdout, stderr } = failure as { code: number; stdout: string; stderr: string };
    return { code, stdout, stderr };
  }
}

const check = (platform: string, version: string) =>
  fetch(`${service.apiUrl}/desktop/updates/${platform}/${version}`, { headers: { "X-Zibo-Install-Id": "id-1", Accept: "application/json" } });

beforeAll(async () => {
  writeFileSync(archive, Buffer.from("a signed archive, byte for byte"));
  writeFileSync(signatureFile, signatureText);
  service = await startService(["--database", database]);
});
afterAll(async () => {
  await service?.stop();
  rmSync(dir, { recursive: true, force: true });
});

describe("desktop updates", () => {
  it("answers 204 and a non-critical latest while nothing is published", async () => {
    expect((await check("linux-x86_64", "1.0.8")).status).toBe(204);
    expect(await (await fetch(`${service.apiUrl}/releases/latest`)).json()).toEqual({ is_critical: false });
  });

  it("offers a published release to older versions of its platform only", async () => {
    const published = await publish("--version", "1.0.9", "--notes", "Correções", "--archive", archive, "--signature", signatureFile);
    expect(published.code).toBe(0);

    const answer = await check("linux-x86_64", "1.0.8");
    expect(answer.status).toBe(200);
    const manifest = (await answer.json()) as { version: string; notes: string; pub_date: string; platforms: Record<string, { url: string; signature: string }> };
    expect(manifest).toMatchObject({ version: "1.0.9", notes: "Correções" });
    expect(manifest.pub_date).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
    expect(Object.keys(manifest.platforms)).toEqual(["linux-x86_64"]);
    expect(Buffer.from(manifest.platforms["linux-x86_64"]!.signature, "base64").toString()).toBe(signatureText);
    const download = await fetch(manifest.platforms["linux-x86_64"]!.url);
    expect(Buffer.from(await download.arrayBuffer()).toString()).toBe("a signed archive, byte for byte");

    for (const [platform, version] of [["linux-x86_64", "1.0.9"], ["linux-x86_64", "v1.0.9"], ["linux-x86_64", "1.1.0"], ["linux-aarch64", "1.0.8"]]) {
      expect((await check(platform!, version!)).status, `${platform} ${version}`).toBe(204);
    }
    expect((await check("linux-x86_64", "nine")).status).toBe(422);
  });

  it("reports the newest release's criticality and leaves drafts out", async () => {
    expect((await publish("--version", "1.0.10", "--critical", "--archive", "https://downloads.test/zibo-1.0.10.tar.gz", "--signature", Buffer.from(signatureText).toString("base64"))).code).toBe(0);
    expect((await publish("--version", "1.0.11", "--draft", "--archive", archive, "--signature", signatureFile)).code).toBe(0);

    const latest = (await (await fetch(`${service.apiUrl}/releases/latest`)).json()) as Record<string, unknown>;
    expect(latest.is_critical).toBe(true);
    expect(latest["linux-x86_64"]).toMatchObject({ version: "1.0.10", is_critical: true, download_url: "https://downloads.test/zibo-1.0.10.tar.gz" });
    const manifest = (await (await check("linux-x86_64", "1.0.9")).json()) as { version: string };
    expect(manifest.version).toBe("1.0.10");
  });

  it.each([
    ["no signature", ["--version", "2.0.0", "--archive", "x"], 2],
    ["a signature that is not a minisign file", ["--version", "2.0.0", "--archive", archive, "--signature", "bm9wZQ=="], 1],
    ["a version that is not semantic", ["--version", "2.0", "--archive", archive, "--signature", signatureFile], 1],
    ["a missing archive file", ["--version", "2.0.0", "--archive", join(dir, "missing.tar.gz"), "--signature", signatureFile], 1],
  ])("refuses %s", async (_case, args, code) => {
    const result = await publish(...args);
    expect(result.code).toBe(code);
    expect(result.stderr).toMatch(/^publish-release: /);
  });
});
