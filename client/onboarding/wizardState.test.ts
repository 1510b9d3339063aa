import { afterEach, describe, expect, it } from "vitest";
import { defaultWizardState, parseWizardState, readWizardState, withInvite, writeWizardState } from "./wizardState";

afterEach(() => sessionStorage.clear());

describe("the stored wizard state", () => {
  it("merges what was stored over the defaults and drops what is malformed", () => {
    const state = parseWizardState({
      usageType: "business",
      enterprise: { name: "Loja", avatarPreview: "https://cdn.zibo.test/a.png" },
      invites: [{ email: "a@zibo.test", role: "chefe" }, { email: 3 }, "x"],
      firstEnvironment: { pipelines: [{ name: "A", color: 5 }] },
    });
    expect(state).toMatchObject({
      usageType: "business",
      phone: "",
      enterprise: { name: "Loja", avatarPreview: "https://cdn.zibo.test/a.png", uuid: "" },
      invites: [{ email: "a@zibo.test", role: "member" }],
      firstEnvironment: { color: "azul", pipelines: [{ name: "A", color: "azul", emoji: "" }] },
    });
    expect(parseWizardState("garbage")).toEqual(defaultWizardState());
  });

  it("never stores the image itself, only an address", () => {
    const state = defaultWizardState();
    state.enterprise.avatarPreview = "data:image/png;base64,AAAA";
    writeWizardState(state);
    expect(sessionStorage.getItem("onboarding_state")).not.toContain("data:image");
    expect(readWizardState().enterprise.avatarPreview).toBe("");
  });

  it("keeps one entry per address whatever its case", () => {
    const once = withInvite([], { email: " Ana@Zibo.test ", role: "manager" });
    expect(withInvite(once, { email: "ana@zibo.test", role: "owner" })).toEqual([{ email: "Ana@Zibo.test", role: "manager" }]);
  });
});
