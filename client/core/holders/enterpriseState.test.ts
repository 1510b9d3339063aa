import { describe, expect, it } from "vitest";
import { initialEnterpriseState } from "./enterpriseState";

const stored = { id: 1, uuid: "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e" };

describe("initial active enterprise", () => {
  it.each([
    ["no /c/ in the path", "/language", stored, { enterprise: stored, isEnterpriseLoading: false }],
    ["the path names the stored one", `/c/${stored.uuid}/notes`, stored, { enterprise: stored, isEnterpriseLoading: false }],
    ["the path names another", "/c/other/notes", stored, { enterprise: null, isEnterpriseLoading: true }],
    ["nothing stored, enterprise path", "/c/other", null, { enterprise: null, isEnterpriseLoading: true }],
    ["nothing stored, plain path", "/login", null, { enterprise: null, isEnterpriseLoading: false }],
  ])("%s", (_label, path, record, expected) => expect(initialEnterpriseState(path, record)).toEqual(expected));
});
