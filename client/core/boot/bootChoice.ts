/**
 * Which boot screen the entry page shows, decided by an inline script before the first paint:
 * the sign-in page when it is where a signed-out visit lands, the splash otherwise (a stored
 * session, or a signed-out page of its own such as sign-up), in the stored language and theme.
 *
 * `applyBootChoice` is written into the entry page as it stands (its source text), so it uses
 * nothing outside itself and only what every engine the app runs in understands.
 */

export interface BootEnvironment {
  path: string;
  hasToken: boolean;
  language: string | null;
  theme: string | null;
  prefersDark: boolean;
}

export interface BootChoice {
  screen: "sign-in" | "splash";
  language: "pt-BR" | "en";
  dark: boolean;
}

export function chooseBootScreen(env: BootEnvironment): BootChoice {
  const path = env.path.replace(/\/+$/, "") || "/";
  // Signed out, these end on the sign-in page: the page itself, the entry, and the pages behind
  // sign-in (which send there with a `redirect` back).
  const landsOnSignIn =
    /^\/(?:index\.html|login(?:\/[^/]+)?)?$/.test(path) ||
    /^\/(?:c|onboarding|verify-email|manage-enterprises|language|contact|f|e|t)(?:\/|$)/.test(path);
  const language = /^en/i.test(env.language ?? "") ? "en" : "pt-BR";
  const dark = env.theme === "dark" || (env.theme === "system" && env.prefersDark);
  return { screen: !env.hasToken && landsOnSignIn ? "sign-in" : "splash", language, dark };
}

/** Runs in the entry page: reads the environment, keeps the chosen screen and drops the others. */
export function applyBootChoice(choose: typeof chooseBootScreen): void {
  const layer = document.getElementById("boot");
  if (!layer) return;
  let token: string | null = null;
  let language: string | null = null;
  let theme: string | null = null;
  try {
    token = window.localStorage.getItem("token");
    language = window.localStorage.getItem("preferredLanguage");
    theme = window.localStorage.getItem("theme");
  } catch (e) {
    // Storage that cannot be read counts as empty.
  }
  const prefersDark = !!window.matchMedia && window.matchMedia("(prefers-color-scheme: dark)").matches;
  const choice = choose({ path: window.location.pathname, hasToken: !!token, language, theme, prefersDark });
  layer.setAttribute("data-boot", choice.screen);
  if (choice.dark) document.documentElement.classList.add("dark");
  document.documentElement.setAttribute("lang", choice.language);
  const screens = layer.querySelectorAll("[data-boot-screen]");
  for (let i = 0; i < screens.length; i++) {
    const screen = screens[i] as HTMLElement;
    const kept = screen.getAttribute("data-boot-screen") === choice.screen && (choice.screen === "splash" || screen.getAttribute("lang") === choice.language);
    if (!kept) screen.parentNode?.removeChild(screen);
    else if (screen.getAttribute("data-title")) document.title = screen.getAttribute("data-title") as string;
  }
  // A form sent before the entry script runs is not sent by the engine (that would put the
  // password into the address): it is noted, and the entry script sends it.
  const form = layer.querySelector("form");
  if (form)
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      if (!layer.hasAttribute("data-wired")) layer.setAttribute("data-submitted", "true");
    });
}
