import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type Pusher from "pusher-js";
import { Api, type EnterpriseRecord, type SignedIn } from "./support/api";
import { newAccount, ownEnterprise } from "./support/accounts";
import { nextEvent, pusherClient, subscribe } from "./support/realtime";
import { demo, demoPassword, startService, type RunningService } from "./support/service";

interface NotificationRecord {
  id: number;
  notification_type: string;
  context: { type: string; title: string; message: string; route: string; enterprise_name?: string };
  verified: boolean;
  archived: boolean;
  is_invite: boolean;
  enterprise_id: number | null;
  created_at: string;
}

interface NotificationPage {
  data: NotificationRecord[];
  current_page: number;
  last_page: number;
  total: number;
  unread: number;
}

type Preferences = Record<string, unknown> & { in_app_notification: boolean };

let service: RunningService;
let api: Api;
let owner: SignedIn;
let manager: SignedIn;
let member: SignedIn;
let enterprise: EnterpriseRecord;
const clients: Pusher[] = [];

const scoped = (session: SignedIn, extra: Record<string, unknown> = {}) => ({
  token: session.token,
  headers: { "X-Enterprise-Id": enterprise.uuid },
  ...extra,
});

async function list(session: SignedIn, status?: "inbox" | "archived"): Promise<NotificationPage> {
  const query = new URLSearchParams({ page: "1", enterprise_uuid: enterprise.uuid, ...(status ? { status } : {}) });
  const answer = await api.call<{ data: NotificationPage }>("GET", `notifications?${query}`, { token: session.token });
  expect(answer.status).toBe(200);
  return answer.body.data;
}

async function post(session: SignedIn, path: string, body: unknown = {}) {
  return await api.call<{ data?: NotificationRecord; in_app_notification?: boolean }>("POST", path, scoped(session, { body }));
}

let nextRole: "manager" | "member" = "manager";
/** Changes Carla's role (back and forth), which notifies her. */
async function changeMemberRole(): Promise<void> {
  const answer = await api.call("POST", `enterprise/role/${member.user.id}`, {
    token: owner.token,
    body: { enterprise_id: enterprise.id, role: nextRole },
  });
  expect(answer.status).toBe(200);
  nextRole = nextRole === "manager" ? "member" : "manager";
}

async function savePreferences(session: SignedIn, fields: Record<string, unknown>) {
  const answer = await api.call<{ data: Preferences }>("POST", "notification-preferences", scoped(session, { body: fields }));
  expect(answer.status, JSON.stringify(answer.body)).toBe(200);
  return answer.body.data;
}

async function memberFeed() {
  const pusher = pusherClient(service, member.token);
  clients.push(pusher);
  return await subscribe(pusher, `private-enterprise.${enterprise.id}.user.${member.user.id}`);
}

const hhmm = (date: Date) => date.toISOString().slice(11, 16);

beforeAll(async () => {
  service = await startService();
  api = new Api(service.apiUrl);
  owner = await api.signIn(demo.owner, demoPassword);
  manager = await api.signIn(demo.manager, demoPassword);
  member = await api.signIn(demo.member, demoPassword);
  const answer = await api.call<{ enterprise: EnterpriseRecord }>("GET", `/enterprise/${service.demoEnterpriseUuid}/uuid`, { token: owner.token });
  enterprise = answer.body.enterprise;
});

afterAll(async () => {
  for (const pusher of clients) pusher.disconnect();
  await service?.stop();
});

describe("notification lifecycle", () => {
  it("lists a new notification, pushes it live, and reads, archives and restores it", async () => {
    const feed = await memberFeed();
    const pushed = nextEvent<{ data: NotificationRecord }>(feed, "notification.received");
    const before = await list(member, "inbox");
    await changeMemberRole();

    const { data: live } = await pushed;
    expect(live.notification_type).toBe("role_changed");
    expect(live.context.route).toBe(`/c/${enterprise.uuid}`);
    const inbox = await list(member, "inbox");
    expect(inbox.data[0]).toMatchObject({ id: live.id, verified: false, archived: false });
    expect(inbox.unread).toBe(before.unread + 1);

    expect((await post(member, `notifications/${live.id}/verify`)).body.data?.verified).toBe(true);
    expect((await list(member, "inbox")).unread).toBe(before.unread);

    expect((await post(member, `notifications/${live.id}/archive`)).status).toBe(200);
    expect((await list(member, "inbox")).data.map((n) => n.id)).not.toContain(live.id);
    expect((await list(member, "archived")).data.map((n) => n.id)).toContain(live.id);

    expect((await post(member, `notifications/${live.id}/unarchive`)).status).toBe(200);
    expect((await list(member, "inbox")).data.map((n) => n.id)).toContain(live.id);
  });

  it("marks, archives and restores everything in the list at once", async () => {
    await changeMemberRole();
    await changeMemberRole();
    expect((await list(member, "inbox")).unread).toBeGreaterThanOrEqual(2);

    expect((await post(member, "notifications/verify-all")).status).toBe(200);
    expect((await list(member, "inbox")).unread).toBe(0);

    expect((await post(member, "notifications/archive-all")).status).toBe(200);
    expect((await list(member, "inbox")).total).toBe(0);
    const archived = await list(member, "archived");
    expect(archived.total).toBeGreaterThanOrEqual(3);

    expect((await post(member, "notifications/unarchive-all")).status).toBe(200);
    expect((await list(member, "archived")).total).toBe(0);
    expect((await list(member, "inbox")).total).toBe(archived.total);
  });

  it("pages the list, newest first", async () => {
    const page = await api.call<{ data: NotificationPage }>(
      "GET",
      `notifications?page=1&per_page=2&enterprise_uuid=${enterprise.uuid}`,
      { token: member.token },
    );
    expect(page.body.data.data).toHaveLength(2);
    const [newer, older] = page.body.data.data;
    expect(newer!.id).toBeGreaterThan(older!.id);
    expect(page.body.data.last_page).toBe(Math.ceil(page.body.data.total / 2));
  });

  it("lists an invitation in every list of the invited person", async () => {
    const guest = await newAccount(api, service);
    const invite = await api.call("POST", "/enterprise/invite-user", {
      token: owner.token,
      body: { email: guest.user.email, enterprise_id: enterprise.id, role: "member" },
    });
    expect(invite.status, JSON.stringify(invite.body)).toBeLessThan(300);
    const own = await ownEnterprise(api, guest, "Empresa da Convidada");
    const answer = await api.call<{ data: NotificationPage }>("GET", `notifications?enterprise_uuid=${own.uuid}`, {
      token: guest.token,
    });
    expect(answer.body.data.data[0]).toMatchObject({
      notification_type: "enterprise_invite",
      is_invite: true,
      context: { enterprise_name: enterprise.name, route: "/manage-enterprises" },
    });
  });
});

describe("who may see and change notifications", () => {
  it("keeps each person's notifications to themselves", async () => {
    const mine = (await list(member)).data[0]!;
    for (const path of ["verify", "archive", "unarchive"])
      expect((await post(manager, `notifications/${mine.id}/${path}`)).status, path).toBe(404);
    expect((await list(manager)).data.map((n) => n.id)).not.toContain(mine.id);
    expect((await post(manager, "notifications/verify-all")).status).toBe(200);
    expect((await list(member)).data.find((n) => n.id === mine.id)?.verified).toBe(mine.verified);
  });

  it("refuses callers without a token or outside the enterprise", async () => {
    expect((await api.call("GET", "notifications")).status).toBe(401);
    expect((await api.call("POST", "notifications/1/verify", { body: {} })).status).toBe(401);
    const stranger = await newAccount(api, service);
    const answer = await api.call("GET", `notifications?enterprise_uuid=${enterprise.uuid}`, { token: stranger.token });
    expect(answer.status).toBe(403);
    expect((await api.call("GET", "notification-preferences", scoped(stranger))).status).toBe(403);
  });

  it("refuses an unknown list filter", async () => {
    const answer = await api.call("GET", "notifications?status=spam", { token: member.token });
    expect(answer.status).toBe(422);
  });
});

describe("notification preferences", () => {
  it("reads defaults, saves one section at a time and keeps the others", async () => {
    const read = await api.call<{ data: Preferences }>("GET", `notification-preferences?enterprise_uuid=${enterprise.uuid}`, scoped(manager));
    expect(read.body.data).toMatchObject({
      master_notifications_enabled: true,
      email_task_limit: 5,
      summary_interval: null,
      dnd_enabled: false,
      in_app_notification: true,
    });
    await savePreferences(manager, { work_completed: true, work_shared_with_me: false });
    const saved = await savePreferences(manager, { preferred_notification_email: "  ", summary_interval: -5, summary_times: [] });
    expect(saved).toMatchObject({
      work_completed: true,
      work_shared_with_me: false,
      preferred_notification_email: null,
      summary_interval: null,
      summary_times: null,
    });
  });

  it.each([
    ["email_task_limit", 7],
    ["preferred_notification_email", "sem-arroba"],
    ["dnd_start", "25:00"],
    ["dnd_days", ["7"]],
    ["summary_times", ["9:00"]],
    ["summary_interval", 45],
    ["work_completed", "yes"],
    ["time_zone", "../../etc/passwd"],
  ])("refuses %s = %j and stores nothing", async (field, value) => {
    const answer = await api.call<{ errors: Record<string, string[]> }>(
      "POST",
      "notification-preferences",
      scoped(manager, { body: { work_completed: false, [field]: value } }),
    );
    expect(answer.status).toBe(422);
    expect(Object.keys(answer.body.errors)).toEqual([field]);
    const read = await api.call<{ data: Preferences }>("GET", "notification-preferences", scoped(manager));
    expect(read.body.data.work_completed).toBe(true);
  });

  it("keeps preferences per enterprise", async () => {
    const other = await ownEnterprise(api, manager, "Outra do Bruno");
    await savePreferences(manager, { email_task_limit: 25 });
    const elsewhere = await api.call<{ data: Preferences }>("GET", "notification-preferences", {
      token: manager.token,
      headers: { "X-Enterprise-Id": other.uuid },
    });
    expect(elsewhere.body.data.email_task_limit).toBe(5);
  });
});

describe("delivery follows the recipient's preferences", () => {
  // Each case leaves Carla able to receive pushes again, whatever happened in it.
  afterEach(async () => {
    await savePreferences(member, { dnd_enabled: false, master_notifications_enabled: true });
    const read = await api.call<{ data: Preferences }>("GET", "notification-preferences", scoped(member));
    if (!read.body.data.in_app_notification) await post(member, "notification-preferences/toggle-in-app");
  });

  // Events on one channel arrive in order: when the first push seen after a muted change is
  // the next allowed one, the muted one was never pushed.
  async function expectListedButNotPushed(mute: () => Promise<void>, unmute: () => Promise<void>) {
    const feed = await memberFeed();
    const received: NotificationRecord[] = [];
    feed.bind("notification.received", (event: { data: NotificationRecord }) => received.push(event.data));
    await mute();
    await changeMemberRole();
    const muted = (await list(member, "inbox")).data[0]!;
    await unmute();
    const pushed = nextEvent<{ data: NotificationRecord }>(feed, "notification.received");
    await changeMemberRole();
    const allowed = (await pushed).data;
    expect(allowed.id).toBeGreaterThan(muted.id);
    expect(received.map((n) => n.id)).toEqual([allowed.id]);
  }

  it("does not push during the quiet period, read in the recipient's time zone", async () => {
    // The period from an hour ago to an hour from now on a Tokyo clock.
    const tokyo = (offsetMinutes: number) => hhmm(new Date(Date.now() + (9 * 60 + offsetMinutes) * 60_000));
    await expectListedButNotPushed(
      async () => {
        await savePreferences(member, { time_zone: "Asia/Tokyo", dnd_enabled: true, dnd_start: tokyo(-60), dnd_end: tokyo(60) });
      },
      async () => {
        await savePreferences(member, { time_zone: "UTC" });
      },
    );
  });

  it("does not push with in-app notifications off", async () => {
    await expectListedButNotPushed(
      async () => {
        expect((await post(member, "notification-preferences/toggle-in-app")).body.in_app_notification).toBe(false);
      },
      async () => {
        expect((await post(member, "notification-preferences/toggle-in-app")).body.in_app_notification).toBe(true);
      },
    );
  });

  it("does not push with all notifications off", async () => {
    await expectListedButNotPushed(
      async () => {
        await savePreferences(member, { master_notifications_enabled: false });
      },
      async () => {
        await savePreferences(member, { master_notifications_enabled: true });
      },
    );
  });
});
