// Starts the local work service for a desktop suite. The app's compiled-in client talks to the
// service's default ports, so those are the ports used; a port already taken fails the suite at
// once with a clear message instead of talking to someone else's service.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";

const repoRoot = resolve(import.meta.dirname, "../../..");
export const serviceBinary = process.env.ZIBO_SERVICE_BIN ?? join(repoRoot, "build/service/zibo-service");

/** The ports of the default client build (client/core/settings.ts). */
export const DEFAULT_HTTP_PORT = 8000;
export const DEFAULT_REALTIME_PORT = 6001;
export const demoPassword = "zibo-demo-123";
export const demoAccounts = { owner: "dona@zibo.test", manager: "gerente@zibo.test", member: "membro@zibo.test" } as const;

export interface LocalService {
  apiUrl: string;
  enterpriseUuid: string;
  /** The service's SQLite file, for command-line tools such as publish-release. */
  database: string;
  stop(): Promise<void>;
}

function assertPortFree(port: number): Promise<void> {
  return new Promise((resolveFree, reject) => {
    const probe = createServer();
    probe.once("error", () =>
      reject(new Error(`port ${port} on 127.0.0.1 is already in use; the desktop tests start the local work service there (stop whatever holds it, e.g. a running ./run)`)),
    );
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolveFree()));
  });
}

export async function startLocalService(clientUrl = "zibo://localhost"): Promise<LocalService> {
  if (!existsSync(serviceBinary)) throw new Error(`zibo-service not found at ${serviceBinary}; build it or set ZIBO_SERVICE_BIN`);
  await assertPortFree(DEFAULT_HTTP_PORT);
  await assertPortFree(DEFAULT_REALTIME_PORT);
  const dataDir = mkdtempSync(join(tmpdir(), "zibo-desktop-service-"));
  const database = join(dataDir, "service.sqlite");
  const child = spawn(
    serviceBinary,
    [
      "--database", database,
      "--http-port", String(DEFAULT_HTTP_PORT),
      "--realtime-port", String(DEFAULT_REALTIME_PORT),
      "--client-url", clientUrl,
      "--seed-demo",
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  try {
    const ready = await whenReady(child, () => stderr);
    return {
      ...ready,
      database,
      async stop() {
        await stopChild(child);
        rmSync(dataDir, { recursive: true, force: true });
      },
    };
  } catch (failure) {
    await stopChild(child);
    rmSync(dataDir, { recursive: true, force: true });
    throw failure;
  }
}

function whenReady(child: ChildProcess, stderr: () => string): Promise<{ apiUrl: string; enterpriseUuid: string }> {
  const lines = createInterface({ input: child.stdout! });
  let enterpriseUuid = "";
  return new Promise((resolveReady, reject) => {
    const timer = setTimeout(() => reject(new Error(`zibo-service did not become ready\n${stderr()}`)), 15_000);
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`zibo-service exited with ${code} before it was ready\n${stderr()}`));
    });
    lines.on("line", (line) => {
      const enterprise = /^Demo enterprise ".*" \(([0-9a-f-]{36})\)/.exec(line);
      if (enterprise?.[1]) enterpriseUuid = enterprise[1];
      const ready = /^zibo-service ready: api (http:\/\/\S+\/api)/.exec(line);
      if (ready?.[1]) {
        clearTimeout(timer);
        resolveReady({ apiUrl: ready[1], enterpriseUuid });
      }
    });
  });
}

async function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  await new Promise<void>((done) => {
    child.once("exit", () => done());
    child.kill("SIGTERM");
  });
}
