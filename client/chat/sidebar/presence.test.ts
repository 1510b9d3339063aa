import { describe, expect, it } from "vitest";
import type { Presence } from "../components/ChatAvatar";
import type { ChatSummary } from "../chatRecords";
import { directPresence, presentMembers } from "./presence";

const SELF = { id: "1", info: { name: "Ana" } };
const withBruno = (status: string) => presentMembers([SELF, { id: "2", info: { name: "Bruno", status } }]);
const onChannel = {
  "present, joined online": withBruno("online"),
  "present, joined away": withBruno("absent"),
  "not present": presentMembers([SELF]),
  "channel not joined yet": presentMembers([]),
};
const bruno = (status: string): ChatSummary => ({ id: 7, kind: "direct", name: "Bruno", status, user: { id: 2, name: "Bruno" } });

describe("the presence dot of a direct chat", () => {
  // Rows: what the presence channel says; columns: the chat's status (from the list or `toggle.user.status`).
  it.each<[keyof typeof onChannel, { online: Presence; absent: Presence; offline: Presence }]>([
    ["present, joined online", { online: "online", absent: "absent", offline: "online" }],
    ["present, joined away", { online: "online", absent: "absent", offline: "absent" }],
    ["not present", { online: "offline", absent: "offline", offline: "offline" }],
    ["channel not joined yet", { online: "online", absent: "absent", offline: "offline" }],
  ])("%s", (row, byStatus) => {
    for (const status of ["online", "absent", "offline"] as const) expect([status, directPresence(bruno(status), onChannel[row])]).toEqual([status, byStatus[status]]);
  });

  it("follows the stated status when the chat does not say who it is with, and shows no dot on other kinds", () => {
    expect(directPresence({ id: 7, kind: "direct", status: "absent" }, presentMembers([SELF]))).toBe("absent");
    expect(directPresence({ id: 7, kind: "direct", status: "busy", user: { id: 2 } }, presentMembers([]))).toBe("offline");
    expect(directPresence({ id: 8, kind: "channel", status: "online" }, withBruno("online"))).toBeNull();
  });

  it("takes the stated status of someone of a partner enterprise, who is never on this enterprise's channel", () => {
    expect(directPresence({ ...bruno("online"), is_external: true }, presentMembers([SELF]))).toBe("online");
    expect(directPresence({ ...bruno("offline"), is_external: true }, withBruno("online"))).toBe("offline");
  });

  it("matches the member by id, whatever type the chat gives it in", () => {
    expect(directPresence({ ...bruno("offline"), user: { id: "2" } }, withBruno("online"))).toBe("online");
    expect(directPresence({ ...bruno("offline"), user: { id: 3, name: "Bruno" } }, withBruno("online"))).toBe("offline");
  });
});
