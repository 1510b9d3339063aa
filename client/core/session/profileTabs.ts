export const PROFILE_TABS = ["information", "security", "language", "notifications", "affiliates"] as const;
export type ProfileTab = (typeof PROFILE_TABS)[number];

/** The `tab` parameter of the profile: "preferencias" is the old name of notifications. */
export function profileTab(value: string | null): ProfileTab {
  if (value === "preferencias") return "notifications";
  return (PROFILE_TABS as readonly string[]).includes(value ?? "") ? (value as ProfileTab) : "information";
}

/** A displayed photo URL that changes with every upload, so the new picture shows at once. */
export function versionedPhotoUrl(url: string | null | undefined, version: number): string | null {
  if (!url || !/^https?:\/\//i.test(url)) return null;
  return `${url}${url.includes("?") ? "&" : "?"}v=${version}`;
}
