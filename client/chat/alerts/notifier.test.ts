import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createNotifier, notificationIdentifier } from "./notifier";

type Answers = Record<string, unknown>;

function installShell(answers: Answers) {
  const calls: Array<[string, unknown]> = [];
  window.__ZIBO_BRIDGE__ = {
    invoke: async (cmd: string, args?: object) => {
      calls.push([cmd, args]);
      const answer = answers[cmd];
      if (answer instanceof Error) throw answer;
      return answer;
    },
    listen: async () => () => undefined,
  };
  return calls;
}

const chat = { title: "Ana", body: "Oi", route: "/c/u/chat/1/messages", threadId: "1" };

beforeEach(() => {
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  vi.spyOn(console, "error").mockImplementation(() => undefined);
});
afterEach(() => {
  delete window.__ZIBO_BRIDGE__;
  vi.restoreAllMocks();
});

describe("native notifications in the shell", () => {
  it("asks for the unknown permission once, then posts chat notifications with their route", async () => {
    const calls = installShell({
      "plugin:notification|is_permission_granted": null,
      "plugin:notification|request_permission": "granted",
      send_chat_notification: true,
    });
    const notifier = createNotifier(() => undefined);
    await notifier.raise(chat);
    await notifier.raise(chat);
    const commands = calls.map(([cmd]) => cmd);
    expect(commands).toEqual(["plugin:notification|is_permission_granted", "plugin:notification|request_permission", "send_chat_notification", "send_chat_notification"]);
    const [, args] = calls[2]!;
    expect(args).toMatchObject({ title: "Ana", body: "Oi", route: chat.route, threadId: "1", identifier: expect.stringMatching(/^zibo-\d+-[0-9a-z]{6}$/) });
    expect((calls[2]![1] as { identifier: string }).identifier).not.toBe((calls[3]![1] as { identifier: string }).identifier);
  });

  it.each<[string, Answers, string[]]>([
    ["a refused permission posts nothing", { "plugin:notification|is_permission_granted": false, "plugin:notification|request_permission": "denied" }, []],
    ["a failed permission query counts as refused", { "plugin:notification|is_permission_granted": new Error("down") }, []],
    [
      "a permission not known yet does not stop notifications",
      { "plugin:notification|is_permission_granted": null, "plugin:notification|request_permission": "prompt", send_chat_notification: true },
      ["send_chat_notification"],
    ],
    ["a chat notification not posted falls back to a plain one", { "plugin:notification|is_permission_granted": true, send_chat_notification: false }, ["send_chat_notification", "plugin:notification|notify"]],
  ])("%s", async (_case, answers, posted) => {
    const calls = installShell(answers);
    await createNotifier(() => undefined).raise(chat);
    expect(calls.map(([cmd]) => cmd).filter((cmd) => !cmd.includes("permission"))).toEqual(posted);
  });

  it("posts a plain notification when there is no route", async () => {
    const calls = installShell({ "plugin:notification|is_permission_granted": true });
    await createNotifier(() => undefined).raise({ title: "Convite", body: "Ana convidou você" });
    expect(calls.at(-1)).toEqual(["plugin:notification|notify", { options: { title: "Convite", body: "Ana convidou você" } }]);
  });
});

describe("the identifier", () => {
  it("is the prefix, the time and six base-36 characters", () => {
    expect(notificationIdentifier(1700000000000, () => 0.5)).toBe("zibo-1700000000000-iiiiii");
  });
});
