import { describe, expect, it } from "vitest";
import type { ChatDetail } from "../chatRecords";
import { applyChannelEvent } from "./channelEvents";

const detail: ChatDetail = {
  id: 7,
  kind: "channel",
  settings: { only_admins_can_post: false, visibility: "public" },
  participants: [
    { user: { id: 1, name: "Ana" }, role: "owner" },
    { user: { id: 3, name: "Carla" }, role: "member" },
  ],
};

describe("applyChannelEvent", () => {
  it.each([
    ["chat.settings.updated", { chat_id: 7, settings: { visibility: "private" } }, (d: ChatDetail) => d.settings, { only_admins_can_post: false, visibility: "private" }],
    // Someone already listed is not listed twice.
    ["chat.member.added", { chat_id: 7, participants: [{ user: { id: 4, name: "Diego" }, role: "member" }, { user: { id: 3 } }] }, (d: ChatDetail) => d.participants?.map((p) => p?.user?.id), [1, 3, 4]],
    ["chat.member.added", { chat_id: 7, participant: { user: { id: 5, name: "Eva" }, role: "member" } }, (d: ChatDetail) => d.participants?.map((p) => p?.user?.id), [1, 3, 5]],
    ["chat.member.removed", { chat_id: "7", user_id: 3 }, (d: ChatDetail) => d.participants?.map((p) => p?.user?.id), [1]],
    ["chat.member.role.updated", { chat_id: 7, user_id: 3, role: "admin" }, (d: ChatDetail) => d.participants?.[1]?.role, "admin"],
  ])("applies %s", (event, payload, view, expected) => {
    expect(view(applyChannelEvent(detail, event, payload))).toEqual(expected);
  });

  it.each([
    ["another chat", "chat.member.removed", { chat_id: 8, user_id: 3 }],
    ["a payload that is not an object", "chat.settings.updated", "nonsense"],
    ["an unknown role", "chat.member.role.updated", { chat_id: 7, user_id: 3, role: "owner" }],
    ["settings of the wrong type", "chat.settings.updated", { chat_id: 7, settings: { visibility: "secret", only_admins_can_post: "yes" } }],
    ["an unknown event", "chat.exploded", { chat_id: 7 }],
  ])("ignores %s", (_case, event, payload) => {
    expect(applyChannelEvent(detail, event, payload)).toEqual(detail);
  });
});
