import { describe, expect, it } from "vitest";
import { isInAppPath, notificationTarget } from "./notificationTarget";
import type { NotificationRecord } from "./records";

const enterprises = { active: "ent-a", memberships: [{ id: 1, uuid: "ent-a" }, { id: 2, uuid: "ent-b" }] };
const base: NotificationRecord = { id: 7, context: {}, verified: false, archived: false };
const make = (fields: Partial<NotificationRecord>): NotificationRecord => ({ ...base, ...fields });

describe("where opening a notification leads", () => {
  it.each([
    ["a card of the active enterprise opens over the page", make({ notification_type: "card", enterprise_id: 1, card: { uuid: "card-1" } }), { kind: "card", card: "card-1" }],
    ["a card of another enterprise opens its board", make({ notification_type: "card", enterprise_id: 2, card_id: 9, environment: { uuid: "env-9" } }), { kind: "path", path: "/c/ent-b/e/env-9/k?open_task=9" }],
    ["a card of another enterprise without its environment opens that enterprise's home", make({ notification_type: "card", enterprise_id: 2, card_id: 9 }), { kind: "path", path: "/c/ent-b" }],
    ["an environment opens its board", make({ notification_type: "environment", environment_id: 3, environment: { uuid: "env-3" } }), { kind: "path", path: "/c/ent-a/e/env-3/k" }],
    ["a chat opens that chat", make({ notification_type: "chat", chat_id: 12 }), { kind: "path", path: "/c/ent-a/chat/12" }],
    ["a chat without an id opens the chat home", make({ notification_type: "chat" }), { kind: "path", path: "/c/ent-a/chat" }],
    ["an invitation opens the enterprises page", make({ notification_type: "role_changed", is_invite: true, context: { route: "/elsewhere" } }), { kind: "path", path: "/manage-enterprises" }],
    ["other kinds follow their in-app route", make({ notification_type: "chat_mention", context: { route: "/c/ent-a/chat/4/messages" } }), { kind: "path", path: "/c/ent-a/chat/4/messages" }],
    ["a full address is not followed", make({ notification_type: "chat_mention", context: { route: "https://example.com/c/x" } }), null],
    ["nothing to open", make({ notification_type: "deadline_reached" }), null],
  ])("%s", (_, notification, expected) => {
    expect(notificationTarget(notification, enterprises)).toEqual(expected);
  });
});

describe("in-app paths", () => {
  it.each([
    ["/c/ent/chat/1/messages", true],
    ["/manage-enterprises?tab=invites", true],
    ["//evil.example/path", false],
    ["/\\evil.example", false],
    ["https://evil.example", false],
    ["javascript:alert(1)", false],
    ["c/ent", false],
    ["/c/ent\nx", false],
    ["", false],
    [null, false],
  ])("%j is in-app: %s", (value, expected) => {
    expect(isInAppPath(value)).toBe(expected);
  });
});
