import { describe, expect, it, vi, type Mock } from "vitest";
import type { EnterpriseRecord } from "../records";
import { currentEnterpriseChoice, debugLoadingMs, enterpriseFromList, findEntryDestination, LeftPage, type CurrentEnterpriseAnswer, type EntryPorts } from "./entryRedirect";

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

const ACTIVE = A;
const DELETED = B;
const active: EnterpriseRecord = { id: 7, uuid: ACTIVE, name: "Ativa" };

type Enterprises = "none" | "one" | "deleted";

/** A service where the user has no enterprise, one active one, or only one that was deleted. */
function ports(enterprises: Enterprises, onboardingCompleted: boolean | undefined, selection: "none" | "stale" | "current"): EntryPorts & { forgetSelection: Mock<() => void>; rememberSelection: Mock<(enterprise: EnterpriseRecord) => void>; announceAcceptedInvitation: Mock<() => void> } {
  const opens = (uuid: string) => enterprises === "one" && uuid === ACTIVE;
  return {
    storedSelectionUuid: selection === "none" ? null : selection === "stale" ? DELETED : ACTIVE,
    onboardingCompleted,
    enterprise: async (uuid) => {
      if (!opens(uuid)) throw { status: 404, message: "Empresa não encontrada." };
      return active;
    },
    // The service may still name the deleted enterprise as the last one used.
    currentEnterprise: async () => ({ last_enterprise_uuid: enterprises === "none" ? null : enterprises === "one" ? ACTIVE : DELETED }),
    enterprisesOfUser: async () => (enterprises === "one" ? [active] : []),
    restorableCount: async () => (enterprises === "deleted" ? 1 : 0),
    forgetSelection: vi.fn<() => void>(),
    rememberSelection: vi.fn<(enterprise: EnterpriseRecord) => void>(),
    announceAcceptedInvitation: vi.fn<() => void>(),
    checkpoint: () => {},
  };
}

describe("where the entry sends a signed-in user", () => {
  const cases: Array<[Enterprises, boolean | undefined, "none" | "stale" | "current", string]> = [];
  for (const selection of ["none", "stale", "current"] as const) {
    for (const completed of [true, false, undefined]) {
      cases.push(["one", completed, selection, `/c/${ACTIVE}`]);
      cases.push(["deleted", completed, selection, "/manage-enterprises?tab=excluidos"]);
      cases.push(["none", completed, selection, completed === false ? "/onboarding" : "/manage-enterprises"]);
    }
  }
  it.each(cases)("enterprises %s, onboarding completed %s, selection %s → %s", async (enterprises, completed, selection, expected) => {
    const service = ports(enterprises, completed, selection);
    expect(await findEntryDestination(service)).toBe(expected);
    // A selection that no longer opens is forgotten; one that opens is kept.
    const opensSelection = selection === "current" && enterprises === "one";
    expect(service.forgetSelection).toHaveBeenCalledTimes(selection !== "none" && !opensSelection ? 1 : 0);
  });

  it("goes to an enterprise whose invitation the service reports as accepted", async () => {
    const service = { ...ports("none", true, "none"), currentEnterprise: async () => ({ invite_accepted: true, invited_enterprise: { uuid: ACTIVE } }) };
    expect(await findEntryDestination(service)).toBe(`/c/${ACTIVE}/`);
    expect(service.announceAcceptedInvitation).toHaveBeenCalledOnce();
  });

  it("finds an enterprise by the numeric id the service gives", async () => {
    const other = { id: 12, uuid: DELETED, name: "Doze" };
    const service = { ...ports("one", true, "none"), currentEnterprise: async () => ({ current_enterprise: 12 }), enterprisesOfUser: async () => [active, other] };
    expect(await findEntryDestination(service)).toBe(`/c/${DELETED}`);
    expect(service.rememberSelection).toHaveBeenCalledWith(other);
  });

  it("stops at the first step after the page was left", async () => {
    let left = false;
    const service = { ...ports("one", true, "stale"), checkpoint: () => { if (left) throw new LeftPage(); }, enterprise: async () => { left = true; throw { status: 404 }; } };
    await expect(findEntryDestination(service)).rejects.toBeInstanceOf(LeftPage);
    expect(service.forgetSelection).not.toHaveBeenCalled();
  });

  it("lets a failing list of enterprises through, so the page signs the user out", async () => {
    const service = { ...ports("none", true, "none"), enterprisesOfUser: async () => Promise.reject(new Error("500")) };
    await expect(findEntryDestination(service)).rejects.toThrow("500");
  });
});
