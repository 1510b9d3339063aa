import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { DesktopEnvironment, type BusRecording, type DesktopApp } from "./harness/desktopApp";
import { waitUntil } from "./harness/processes";
import { demoAccounts, demoPassword, startLocalService, type LocalService } from "./harness/service";

interface SignedIn {
  token: string;
  user: { id: number };
}
interface ChatRow {
  id: number;
  kind: string;
  name: string;
  unread_messages?: number;
}
type ChatList = Record<string, unknown> & { total_unread_messages: number };

// Another user, in a browser somewhere: talks to the service directly.
class Peer {
  constructor(
    private readonly service: LocalService,
    private readonly session: SignedIn,
  ) {}

  static async signIn(service: LocalService, email: string): Promise<Peer> {
    const answer = await fetch(`${service.apiUrl}/auth`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ email, password: demoPassword }),
    });
    return new Peer(service, (await answer.json()) as SignedIn);
  }

  async chats(): Promise<ChatRow[]> {
    const list = (await this.chatList()) as Record<string, unknown>;
    const rows = new Map<number, ChatRow>();
    for (const group of Object.values(list)) if (Array.isArray(group)) for (const chat of group as ChatRow[]) rows.set(chat.id, chat);
    return [...rows.values()];
  }

  async chatList(): Promise<ChatList> {
    const answer = await fetch(`${this.service.apiUrl}/chats`, {
      headers: { Authorization: `Bearer ${this.session.token}`, "X-Enterprise-Id": this.service.enterpriseUuid },
    });
    return ((await answer.json()) as { data: ChatList }).data;
  }

  async send(chatId: number, text: string): Promise<void> {
    const body = new FormData();
    body.append("content[text]", text);
    const answer = await fetch(`${this.service.apiUrl}/chats/${chatId}/messages`, {
      method: "POST",
      headers: { Authorization: `Bearer ${this.session.token}` },
      body,
    });
    if (answer.status !== 201) throw new Error(`the send answered ${answer.status}`);
  }
}

const notifyCalls = (bus: BusRecording) => bus.text.split("member=Notify").length - 1;
const lastLauncherCount = (bus: BusRecording) => {
  const counts = [...bus.text.matchAll(/"count"\s+variant\s+int64 (\d+)/g)].map((match) => Number(match[1]));
  return counts.at(-1);
};

describe("chat alerts in the desktop app", () => {
  let service: LocalService;
  let desktop: DesktopEnvironment;
  let app: DesktopApp;
  let bus: BusRecording;
  let ana: Peer;
  let carla: Peer;
  let directId: number;

  beforeAll(async () => {
    service = await startLocalService();
    desktop = await DesktopEnvironment.start({ notifications: "dunst" });
    bus = await desktop.monitorBus("interface='org.freedesktop.Notifications',member='Notify'", "interface='com.canonical.Unity.LauncherEntry'");
    app = await desktop.launch();
    await app.waitForEntryPage();
    await app.signIn(demoAccounts.member, demoPassword);
    await waitUntil(async () => (await app.session.url()) === `zibo://localhost/c/${service.enterpriseUuid}`, "the enterprise home");
    ana = await Peer.signIn(service, demoAccounts.owner);
    carla = await Peer.signIn(service, demoAccounts.member);
    const direct = (await ana.chats()).find((chat) => chat.kind === "direct" && chat.name === "Carla Membro");
    if (!direct) throw new Error("the demo has no direct chat between Ana and Carla");
    directId = direct.id;
  });

  afterAll(async () => {
    await app?.quit().catch(() => undefined);
    await desktop?.stop();
    await service?.stop();
  });

  it("notifies a hidden window, labels the dock with the unread directs, and opens the chat on a click", async () => {
    await desktop.requestClose();
    await waitUntil(async () => (await desktop.window())?.mapped === false, "the window to hide");

    const text = "Carla, pode revisar o contrato hoje?";
    await ana.send(directId, text);
    await waitUntil(() => bus.text.includes(`string "${text}"`), "the chat notification");
    expect(bus.text).toContain('string "Ana Dona"');

    const unreadDirects = (await carla.chats()).filter((chat) => chat.kind === "direct").reduce((sum, chat) => sum + (chat.unread_messages ?? 0), 0);
    expect(unreadDirects).toBeGreaterThan(0);
    await waitUntil(() => lastLauncherCount(bus) === unreadDirects, `the launcher count ${unreadDirects}`);

    await waitUntil(async () => Number((await desktop.run("dunstctl", ["count", "displayed"])).trim()) >= 1, "dunst to show it");
    await desktop.run("dunstctl", ["action", "0"]);
    await waitUntil(async () => (await desktop.window())?.mapped === true, "the window to come back");
    const chatPage = `zibo://localhost/c/${service.enterpriseUuid}/chat/${directId}/messages`;
    await waitUntil(async () => (await app.session.url()) === chatPage, "the chat to open");
  });

  it("raises nothing for the chat the user is looking at", async () => {
    await waitUntil(
      () => app.session.execute<boolean>("return document.hasFocus() && document.visibilityState === 'visible'"),
      "the window to have the focus",
    );
    const before = notifyCalls(bus);
    await ana.send(directId, "Só confirmando.");
    // The open conversation shows it; a later message to a closed chat still notifies, so the
    // first one had its chance to raise something before we count.
    const geral = (await ana.chats()).find((chat) => chat.name === "geral")!;
    await ana.send(geral.id, "Bom dia, pessoal");
    await waitUntil(() => bus.text.includes('string "Ana Dona: Bom dia, pessoal"'), "the channel's notification");
    expect(notifyCalls(bus)).toBe(before + 1);
    expect(bus.text).not.toContain('string "Só confirmando."');
  });
});
