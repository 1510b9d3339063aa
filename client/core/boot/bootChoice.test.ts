import { describe, expect, it } from "vitest";
import { chooseBootScreen, type BootEnvironment } from "./bootChoice";

const env = (path: string, extra: Partial<BootEnvironment> = {}): BootEnvironment => ({ path, hasToken: false, language: null, theme: null, prefersDark: false, ...extra });

describe("the boot screen", () => {
  it.each([
    ["/", "sign-in"],
    ["/index.html", "sign-in"],
    ["/login", "sign-in"],
    ["/login/", "sign-in"],
    ["/login/3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e", "sign-in"],
    ["/c", "sign-in"],
    ["/c/3f2b8c1e-4d5a-4b6c-8d7e-9f0a1b2c3d4e/notes", "sign-in"],
    ["/manage-enterprises", "sign-in"],
    ["/onboarding/welcome", "sign-in"],
    ["/e/9/k", "sign-in"],
    // Signed-out pages of their own show the splash until they are drawn.
    ["/sign-up", "splash"],
    ["/forgot-password", "splash"],
    ["/reset-password", "splash"],
    ["/invite/abc", "splash"],
    ["/email-verified", "splash"],
    ["/admin/login", "splash"],
    ["/contacts-of-nobody", "splash"],
    ["/login/a/b", "splash"],
  ])("signed out at %s: %s", (path, screen) => expect(chooseBootScreen(env(path)).screen).toBe(screen));

  it("shows the splash to a stored session wherever it opens", () => {
    for (const path of ["/", "/login", "/c/x"]) expect(chooseBootScreen(env(path, { hasToken: true })).screen).toBe("splash");
  });

  it.each<[Partial<BootEnvironment>, "pt-BR" | "en", boolean]>([
    [{}, "pt-BR", false],
    [{ language: "en" }, "en", false],
    [{ language: "en-US" }, "en", false],
    [{ language: "es" }, "pt-BR", false],
    [{ theme: "dark" }, "pt-BR", true],
    [{ theme: "system", prefersDark: true }, "pt-BR", true],
    [{ theme: "system", prefersDark: false }, "pt-BR", false],
    [{ theme: "light", prefersDark: true }, "pt-BR", false],
    [{ theme: "bogus", prefersDark: true }, "pt-BR", false],
  ])("stored %j: language %s, dark %s", (extra, language, dark) => {
    expect(chooseBootScreen(env("/login", extra))).toMatchObject({ language, dark });
  });
});
