import { describe, expect, it } from "vitest";
import { initialSharedState, sharedStateReducer, type SharedState } from "./sharedState";

describe("shared state", () => {
  it.each<[string, keyof SharedState, unknown]>([
    ["SET_REFRESH", "refresh", true],
    ["SET_CONFIRM_DELETE", "confirmDelete", true],
    ["SET_LIST_PIPELINES", "listPipelines", [{ id: 1 }]],
    ["SET_LOADING_BUTTON", "loadingButton", true],
    ["SET_LIST_ENVIRONMENT", "listEnvironments", [{ id: 2 }]],
    ["SET_INPUT_EMPTY", "inputsEmpty", true],
    ["SET_INPUT_EMPTY_ID", "inputEmptyId", 9],
    ["SET_AMOUNT_CHECKLIST", "amountCheckList", 3],
    ["SET_AMOUNT_COMMENTS", "amountComments", 4],
    ["SET_ENVIRONMENT_PRIVACY", "environmentPrivacy", "private"],
    ["SET_NAME_FOLDER", "nameFolder", "Vendas"],
    ["SET_SELECTED_EMOJI", "selectedEmoji", "🚀"],
  ])("%s sets %s and nothing else", (type, field, payload) => {
    const next = sharedStateReducer(initialSharedState, { type, payload });
    expect(next).toEqual({ ...initialSharedState, [field]: payload });
  });

  it.each(["UNKNOWN", "toString", "__proto__"])("ignores the action type %s", (type) => {
    expect(sharedStateReducer(initialSharedState, { type, payload: 1 })).toBe(initialSharedState);
  });
});
