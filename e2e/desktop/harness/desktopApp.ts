import { execFile } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";
import type { Readable } from "node:stream";
import type { ChildProcess } from "node:child_process";
import { firstLine, freePort, spawn, stop, waitUntil } from "./processes";
import { WebDriverSession } from "./webdriver";

const repoRoot = resolve(import.meta.dirname, "../../..");
export const appBinary = process.env.ZIBO_APP_BINARY ?? join(repoRoot, "build/shell/app");
const x11Tool = process.env.ZIBO_X11_TOOL ?? join(repoRoot, "build/e2e/desktop/tools/x11_window");
const silentNotificationService =
  process.env.ZIBO_SILENT_NOTIFICATION_SERVICE ?? join(repoRoot, "build/e2e/desktop/tools/silent_notification_service");
const bundleIdentifier = "app.zibo.Desktop";
const windowTitle = "ZIBO";

/** What a frame watch saw: pictures grabbed, how many were one flat colour or mostly the brand colour, and how much of the least similar one matched the last. */
export interface FrameReport {
  frames: number;
  flat: number;
  brand: number;
  leastLikeLast: number;
}

export interface WindowOnScreen {
  mapped: boolean;
  x: number;
  y: number;
  width: number;
  height: number;
  /** The class part of WM_CLASS, which docks match against a desktop entry's StartupWMClass. */
  wmClass: string;
}

/**
 * A private desktop for one suite: an Xvfb display, a session bus (which makes the app single
 * instance) and fresh user folders, so nothing leaks between suites or from the developer's own.
 */
export class DesktopEnvironment {
  private constructor(
    readonly home: string,
    readonly env: NodeJS.ProcessEnv,
    private readonly xvfb: ChildProcess,
    private readonly bus: ChildProcess,
    private readonly helpers: ChildProcess[] = [],
  ) {}

  /**
   * `notifications`: "dunst" puts a real notification service on the private bus; "silent" one
   * that owns the service's name and never answers, as a hung daemon does.
   */
  static async start(options: { notifications?: "dunst" | "silent" } = {}): Promise<DesktopEnvironment> {
    const home = mkdtempSync(join(tmpdir(), "zibo-desktop-"));
    const xvfb = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "ignore", "ignore", "pipe"],
    });
    const display = `:${await firstLine(xvfb.stdio[3] as Readable, "Xvfb")}`;
    const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    const busAddress = await firstLine(bus.stdout!, "dbus-daemon");
    const env: NodeJS.ProcessEnv = {
      PATH: process.env.PATH,
      LANG: "C.UTF-8",
      HOME: home,
      DISPLAY: display,
      DBUS_SESSION_BUS_ADDRESS: busAddress,
      XDG_DATA_HOME: join(home, "data"),
      XDG_CONFIG_HOME: join(home, "config"),
      XDG_STATE_HOME: join(home, "state"),
      XDG_CACHE_HOME: join(home, "cache"),
      XDG_RUNTIME_DIR: home,
      NO_AT_BRIDGE: "1",
    };
    const helpers: ChildProcess[] = [];
    if (options.notifications === "dunst") {
      // A real notification service on the private bus; dunstctl drives it.
      helpers.push(spawn("dunst", [], { env, stdio: "ignore" }));
      await waitUntil(async () => (await run("dunstctl", ["count"], env)).includes("Currently displayed"), "dunst");
    } else if (options.notifications === "silent") {
      const silent = spawn(silentNotificationService, [], { env, stdio: ["ignore", "pipe", "ignore"] });
      helpers.push(silent);
      await firstLine(silent.stdout!, "the silent notification service");
    }
    return new DesktopEnvironment(home, env, xvfb, bus, helpers);
  }

  /** Records the session bus traffic that matches the rules, as dbus-monitor prints it. */
  async monitorBus(...rules: string[]): Promise<BusRecording> {
    const monitor = spawn("dbus-monitor", ["--session", ...rules], { env: this.env, stdio: ["ignore", "pipe", "ignore"] });
    this.helpers.push(monitor);
    const recording = new BusRecording();
    monitor.stdout!.on("data", (chunk: Buffer) => recording.append(chunk.toString()));
    await waitUntil(() => recording.text.length > 0, "dbus-monitor to attach");
    return recording;
  }

  /** Runs a command of the private desktop (dunstctl and the like); resolves with its output. */
  run(command: string, args: string[]): Promise<string> {
    return run(command, args, this.env);
  }

  get configFolder(): string {
    return join(this.env.XDG_CONFIG_HOME!, bundleIdentifier);
  }

  get logFile(): string {
    return join(this.env.XDG_STATE_HOME!, bundleIdentifier, "logs", "Zibo.log");
  }

  /**
   * Starts the app (or another copy of it) through WebKitWebDriver; the session drives its main
   * web view. `args` go after the automation flag (a zibo:// link to open, say).
   */
  async launch(binary: string = appBinary, args: string[] = []): Promise<DesktopApp> {
    const port = await freePort();
    const driver = spawn("WebKitWebDriver", [`--port=${port}`], { env: this.env, stdio: "ignore" });
    const baseUrl = `http://127.0.0.1:${port}`;
    await waitUntil(async () => (await fetch(`${baseUrl}/status`)).ok, "WebKitWebDriver to listen");
    const session = await WebDriverSession.create(baseUrl, {
      "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
    });
    const appPid = await waitUntil(() => childrenOf(driver.pid!).find((pid) => commandOf(pid) === binary), "the app process");
    return new DesktopApp(this, driver, session, appPid);
  }

  /**
   * Runs the app binary again, as a user launching it while it runs (with `args`, as a zibo://
   * link opens it); resolves with its exit status.
   */
  async launchAgain(...args: string[]): Promise<number> {
    const child = spawn(appBinary, args, { env: this.env, stdio: "ignore" });
    return new Promise((resolveExit) => child.once("exit", (code) => resolveExit(code ?? -1)));
  }

  /** The app's window, or another top-level window by its title (a native dialog). */
  async window(title: string = windowTitle): Promise<WindowOnScreen | undefined> {
    try {
      const { stdout } = await promisify(execFile)(x11Tool, ["state", title], { env: this.env });
      return JSON.parse(stdout) as WindowOnScreen;
    } catch {
      return undefined;
    }
  }

  /** Types into the top-level window with this title (a native dialog) as key presses. */
  async typeInto(title: string, text: string): Promise<void> {
    await promisify(execFile)(x11Tool, ["type", title, text], { env: this.env });
  }

  /** Presses Ctrl and a letter in the top-level window with this title, as a keyboard shortcut. */
  async pressShortcut(title: string, letter: string): Promise<void> {
    await promisify(execFile)(x11Tool, ["shortcut", title, letter], { env: this.env });
  }

  /**
   * Watches what the app's window shows on screen, picture by picture, for `ms`; resolves once the
   * first picture is in, with the watch's end (see x11_window frames).
   */
  async watchFrames(ms: number): Promise<{ done: Promise<FrameReport> }> {
    const watcher = spawn(x11Tool, ["frames", windowTitle, String(ms)], { env: this.env, stdio: ["ignore", "pipe", "ignore"] });
    let output = "";
    watcher.stdout!.on("data", (chunk: Buffer) => (output += chunk.toString()));
    const done = new Promise<FrameReport>((resolveReport, reject) =>
      watcher.once("exit", (code) => {
        const last = output.trim().split("\n").at(-1) ?? "";
        if (code === 0) resolveReport(JSON.parse(last) as FrameReport);
        else reject(new Error(`x11_window frames ended with ${code}: ${output}`));
      }),
    );
    // A test that fails before it looks at the report leaves the watch to end with the display.
    done.catch(() => undefined);
    await waitUntil(() => output.startsWith("watching"), "the frame watch to start");
    return { done };
  }

  /** The close request a window manager sends when the user clicks the close button. */
  async requestClose(): Promise<void> {
    await promisify(execFile)(x11Tool, ["close", windowTitle], { env: this.env });
  }

  readLog(): string {
    try {
      return readFileSync(this.logFile, "utf8");
    } catch {
      return "";
    }
  }

  async stop(): Promise<void> {
    for (const helper of this.helpers) await stop(helper);
    await stop(this.bus);
    await stop(this.xvfb);
    rmSync(this.home, { recursive: true, force: true });
  }
}

const signInScript = `
  const [email, password] = arguments;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
  for (const [name, value] of [["email", email], ["password", password]]) {
    const input = document.querySelector('[data-testid=login-form] input[name="' + name + '"]');
    if (!input) return false;
    setValue.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }
  document.querySelector('[data-testid=login-form] button[type=submit]').click();
  return true;
`;

export class DesktopApp {
  constructor(
    private readonly environment: DesktopEnvironment,
    private readonly driver: ChildProcess,
    readonly session: WebDriverSession,
    readonly pid: number,
  ) {}

  /** Waits until the entry page's application has rendered into #root. */
  async waitForEntryPage(): Promise<void> {
    await waitUntil(
      () => this.session.execute<boolean>("return document.readyState === 'complete' && !!document.getElementById('root')?.childElementCount"),
      "the entry page to render",
    );
  }

  /** Signs in through the sign-in form, typing the way a user's typing reaches it (input events). */
  async signIn(email: string, password: string): Promise<void> {
    await waitUntil(
      () => this.session.execute<boolean>("return !!document.querySelector('[data-testid=login-form] input[name=email]')"),
      "the sign-in form",
    );
    if (!(await this.session.execute<boolean>(signInScript, email, password))) throw new Error("the sign-in form is incomplete");
  }

  /** Opens a channel from the chat sidebar, as a user would; the frame's sidebar may still be loading. */
  async openChannel(name: string): Promise<void> {
    await waitUntil(
      () =>
        this.session.execute<boolean>(`
          const chat = document.querySelector('[data-testid=sidebar] button[aria-label="Chat"]');
          if (!chat) return false;
          chat.click();
          return true;
        `),
      "the sidebar's Chat button",
    );
    await waitUntil(
      () =>
        this.session.execute<boolean>(
          `const row = [...document.querySelectorAll('[data-testid=chat-sidebar] [data-testid=chat-row-name]')].find((n) => n.textContent === arguments[0]);
           if (!row) return false;
           row.closest('a').click();
           return true;`,
          name,
        ),
      `the ${name} channel in the sidebar`,
    );
  }

  /** Quits the way the Quit command does (SIGTERM takes the same path) and waits for the exit. */
  async quit(): Promise<void> {
    if (isAlive(this.pid)) process.kill(this.pid, "SIGTERM");
    await this.exited();
  }

  /** Waits for the app to end (it quit by itself, or was told to), then ends its WebDriver session. */
  async exited(): Promise<void> {
    await waitUntil(() => !isAlive(this.pid), "the app to exit");
    await this.session.delete();
    await stop(this.driver);
  }

  get env(): DesktopEnvironment {
    return this.environment;
  }
}

export class BusRecording {
  text = "";
  append(chunk: string): void {
    this.text += chunk;
  }
}

async function run(command: string, args: string[], env: NodeJS.ProcessEnv): Promise<string> {
  const { stdout } = await promisify(execFile)(command, args, { env });
  return stdout;
}

function childrenOf(parent: number): number[] {
  return readdirSync("/proc")
    .filter((name) => /^\d+$/.test(name))
    .map(Number)
    .filter((pid) => {
      try {
        // The parent pid is the second field after the parenthesised command name.
        const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
        return Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]) === parent;
      } catch {
        return false;
      }
    });
}

function commandOf(pid: number): string | undefined {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0];
  } catch {
    return undefined;
  }
}

function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return !readFileSync(`/proc/${pid}/stat`, "utf8").includes(") Z ");
  } catch {
    return false;
  }
}
