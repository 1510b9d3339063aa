/**
 * The screens the entry page's boot layer carries, as files of `screens/` written from the
 * application's own pages (see `bootScreens.test.tsx`); the build puts them into the page.
 */
export const BOOT_SCREENS = {
  "sign-in.pt-BR": { file: "sign-in.pt-BR.html", screen: "sign-in", language: "pt-BR", title: "Entrar | Zibo" },
  "sign-in.en": { file: "sign-in.en.html", screen: "sign-in", language: "en", title: "Sign in | Zibo" },
  splash: { file: "splash.html", screen: "splash", language: null, title: null },
} as const;
