// Starts the built zibo-service on free loopback ports with a temporary database and
// outbox, and stops it afterwards.
import { execFileSync, spawn, type ChildProcess } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";

const repoRoot = resolve(fileURLToPath(new URL(".", import.meta.url)), "../../..");

/** The binary under test: ZIBO_SERVICE_BIN, else the preset build's output. */
export const serviceBinary = process.env.ZIBO_SERVICE_BIN ?? join(repoRoot, "build/service/zibo-service");

export const demoPassword = "demo-pass-123";
export const demo = {
  owner: "dona@zibo.test",
  manager: "gerente@zibo.test",
  member: "membro@zibo.test",
} as const;

export const realtimeApp = { id: "zibo-local", key: "zibo-local-key", secret: "zibo-local-secret" } as const;

export interface RunningService {
  pid: number;
  dataDir: string;
  apiUrl: string;
  realtimeHost: string;
  realtimePort: number;
  outboxDir: string;
  demoEnterpriseUuid: string;
  /** What the service has logged so far. */
  log(): string;
  /** Stops the service and removes its data, unless asked to keep it for another start. */
  stop(options?: { keepData?: boolean }): Promise<void>;
  /** Ends the service at once (SIGKILL), as a crash would; its data stays for another start. */
  crash(): Promise<void>;
}

export interface StartOptions {
  /** A command the service binary and its arguments are appended to, given the data folder. */
  wrapper?: (dataDir: string) => string[];
  /** The data folder of an earlier run (stopped with keepData), to start again on its database. */
  dataDir?: string;
}

export async function startService(extraArgs: string[] = [], options: StartOptions = {}): Promise<RunningService> {
  if (!existsSync(serviceBinary)) {
    throw new Error(`zibo-service not found at ${serviceBinary}; build it or set ZIBO_SERVICE_BIN`);
  }
  const dataDir = options.dataDir ?? mkdtempSync(join(tmpdir(), "zibo-service-test-"));
  const outboxDir = join(dataDir, "outbox");
  const [command, ...prefix] = [...(options.wrapper?.(dataDir) ?? []), serviceBinary];
  const child = spawn(
    command!,
    [
      ...prefix,
      "--database", join(dataDir, "service.sqlite"),
      "--outbox", outboxDir,
      "--http-port", "0",
      "--realtime-port", "0",
      "--seed-demo",
      "--demo-password", demoPassword,
      ...extraArgs,
    ],
    { stdio: ["ignore", "pipe", "pipe"] },
  );
  let stderr = "";
  child.stderr?.on("data", (chunk: Buffer) => {
    stderr += chunk.toString();
  });

  const ready = await readUntilReady(child, () => stderr);
  return {
    ...ready,
    pid: child.pid!,
    dataDir,
    outboxDir,
    log: () => stderr,
    async stop({ keepData = false } = {}) {
      await stopProcess(child);
      if (!keepData) rmSync(dataDir, { recursive: true, force: true });
    },
    crash: () => stopProcess(child, "SIGKILL"),
  };
}

async function readUntilReady(
  child: ChildProcess,
  stderr: () => string,
): Promise<Omit<RunningService, "pid" | "dataDir" | "outboxDir" | "log" | "stop" | "crash">> {
  const lines = createInterface({ input: child.stdout! });
  let enterpriseUuid = "";
  return await new Promise((resolvePromise, reject) => {
    const fail = (why: string) => reject(new Error(`${why}\n${stderr()}`));
    child.once("exit", (code) => fail(`zibo-service exited with ${code} before it was ready`));
    lines.on("line", (line) => {
      const enterprise = /^Demo enterprise ".*" \(([0-9a-f-]{36})\)/.exec(line);
      if (enterprise?.[1]) enterpriseUuid = enterprise[1];
      const ready = /^zibo-service ready: api (http:\/\/\S+\/api) realtime ws:\/\/([\d.]+):(\d+)\//.exec(line);
      if (ready?.[1] && ready[2] && ready[3]) {
        resolvePromise({
          apiUrl: ready[1],
          realtimeHost: ready[2],
          realtimePort: Number(ready[3]),
          demoEnterpriseUuid: enterpriseUuid,
        });
      }
    });
  });
}

async function stopProcess(child: ChildProcess, signal: NodeJS.Signals = "SIGTERM"): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return;
  await new Promise<void>((done) => {
    child.once("exit", () => done());
    child.kill(signal);
  });
}

/** Changes the stored database directly, for states the API does not offer (an old message, a past time). */
export function changeDatabase(running: RunningService, statement: string): void {
  execFileSync("sqlite3", [join(running.dataDir, "service.sqlite"), ".timeout 5000", statement]);
}
