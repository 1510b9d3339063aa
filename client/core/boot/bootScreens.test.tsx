import { render } from "@testing-library/react";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { MemoryRouter, Route, Routes } from "react-router";
import { describe, expect, it } from "vitest";
import { fakeAuth } from "../../enterprise/testHarness";
import { InLanguage } from "../../shared/translationHarness";
import { Splash } from "../frame/Splash";
import { AuthContext } from "../holders/AuthProvider";
import type { LanguageCode } from "../i18n/languages";
import { LoginPage } from "../session/pages/LoginPage";
import { BOOT_SCREENS } from "./bootScreens";

/**
 * The boot layer of the entry page carries the sign-in page and the splash exactly as the
 * application draws them, so that the application's first frame over it changes nothing. The
 * markup is kept in `screens/`; after a change to those pages, run this test with
 * UPDATE_BOOT_SCREENS=1 to write it again.
 */

function signInPage(language: LanguageCode): string {
  const { container, unmount } = render(
    <InLanguage language={language}>
      <AuthContext.Provider value={fakeAuth(null)}>
        <MemoryRouter initialEntries={["/login"]}>
          <Routes>
            <Route path="/login" element={<LoginPage />} />
          </Routes>
        </MemoryRouter>
      </AuthContext.Provider>
    </InLanguage>,
  );
  const html = container.innerHTML;
  unmount();
  return html;
}

function splash(): string {
  const { container, unmount } = render(<Splash />);
  const html = container.innerHTML;
  unmount();
  return html;
}

const drawn: Record<keyof typeof BOOT_SCREENS, () => string> = {
  "sign-in.pt-BR": () => signInPage("pt-BR"),
  "sign-in.en": () => signInPage("en"),
  splash,
};

describe("the boot layer's screens", () => {
  it.each(Object.keys(BOOT_SCREENS) as Array<keyof typeof BOOT_SCREENS>)("%s is the application's own markup", (name) => {
    const file = join(dirname(fileURLToPath(import.meta.url)), "screens", BOOT_SCREENS[name].file);
    const markup = `${drawn[name]()}\n`;
    if (process.env.UPDATE_BOOT_SCREENS === "1") writeFileSync(file, markup);
    expect(existsSync(file), `${file} is missing: run this test with UPDATE_BOOT_SCREENS=1`).toBe(true);
    expect(readFileSync(file, "utf8"), "the page changed: run this test with UPDATE_BOOT_SCREENS=1").toBe(markup);
  });
});
