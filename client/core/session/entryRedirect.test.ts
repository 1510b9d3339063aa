import { describe, expect, it } from "vitest";
import { currentEnterpriseChoice, debugLoadingMs, enterpriseFromList, type CurrentEnterpriseAnswer } from "./entryRedirect";

const A = "3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e";
const B = "8f14e45f-ceea-4d6a-9c1b-2f4e8b9a0c11";
const C = "1c9a7d12-3b4e-5f60-a1b2-c3d4e5f60718";

describe("the current enterprise in the service's answer", () => {
  it.each<[string, CurrentEnterpriseAnswer | null, { uuid: string | null; id: number | null }]>([
    ["nothing", null, { uuid: null, id: null }],
    ["last before current", { last_enterprise_uuid: A, current_enterprise_uuid: B }, { uuid: A, id: null }],
    ["current before the enterprise record", { current_enterprise_uuid: B, enterprise: { uuid: A } }, { uuid: B, id: null }],
    ["the enterprise record before the user's", { enterprise: { uuid: A }, user: { last_enterprise_uuid: B } }, { uuid: A, id: null }],
    ["the user's last, current, then current_enterprise", { user: { current_enterprise_uuid: B, current_enterprise: C } }, { uuid: B, id: null }],
    ["the user's current_enterprise before the top-level one", { user: { current_enterprise: C }, current_enterprise: A }, { uuid: C, id: null }],
    ["a text that is not a uuid is skipped", { last_enterprise_uuid: "not-a-uuid", current_enterprise: A }, { uuid: A, id: null }],
    ["a uuid is trimmed", { last_enterprise_uuid: `  ${A} ` }, { uuid: A, id: null }],
    ["version 6 is not a uuid here", { last_enterprise_uuid: "3f2b8c1e-4d5a-6b6c-8d7e-9f0a1b2c3d4e" }, { uuid: null, id: null }],
    ["a numeric current_enterprise is an id", { current_enterprise: 12 }, { uuid: null, id: 12 }],
    ["the user's id first", { user: { current_enterprise: 5 }, current_enterprise: 12 }, { uuid: null, id: 5 }],
    ["zero and negatives are no id", { user: { current_enterprise: 0 }, current_enterprise: -3 }, { uuid: null, id: null }],
    ["a uuid wins over an id", { current_enterprise: 12, enterprise: { uuid: A } }, { uuid: A, id: null }],
  ])("%s", (_label, answer, expected) => {
    expect(currentEnterpriseChoice(answer)).toMatchObject(expected);
  });

  it("reads an accepted invitation", () => {
    expect(currentEnterpriseChoice({ invite_accepted: true, invited_enterprise: { uuid: B } }).invitedEnterpriseUuid).toBe(B);
    expect(currentEnterpriseChoice({ invite_accepted: false, invited_enterprise: { uuid: B } }).invitedEnterpriseUuid).toBeNull();
  });
});

describe("picking from the user's enterprises", () => {
  const list = [
    { id: 3, uuid: A },
    { id: 12, uuid: B },
    { id: 20, uuid: C, default: true },
  ];
  it.each([
    ["the id when listed", 12, B],
    ["the default entry when the id is not listed", 99, C],
    ["the default entry without an id", null, C],
  ])("%s", (_label, id, uuid) => expect(enterpriseFromList(list, id)?.uuid).toBe(uuid));

  it("the first entry when none is the default, and none from an empty list", () => {
    expect(enterpriseFromList(list.slice(0, 2), null)?.uuid).toBe(A);
    expect(enterpriseFromList([], 3)).toBeNull();
  });
});

describe("debugLoadingMs", () => {
  it.each([
    ["?debugLoadingMs=1500", 1500],
    ["?debugLoadingMs=0", 0],
    ["?debugLoadingMs=-4", 0],
    ["?debugLoadingMs=abc", 0],
    ["", 0],
  ])("%s", (search, ms) => expect(debugLoadingMs(search)).toBe(ms));
});
