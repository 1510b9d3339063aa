export type SidebarSection = "home" | "chat" | "notes" | "tasks" | "calendar";
export const SIDEBAR_SECTIONS: readonly SidebarSection[] = ["home", "chat", "notes", "tasks", "calendar"];

/** The active section: the `sidebar` query parameter when it names one, else the path. */
export function activeSidebarSection(sidebarParam: string | null, pathname: string): SidebarSection {
  if (sidebarParam && (SIDEBAR_SECTIONS as readonly string[]).includes(sidebarParam)) return sidebarParam as SidebarSection;
  if (pathname.includes("/chat")) return "chat";
  if (pathname.includes("/my-tasks/list")) return "tasks";
  if (pathname.includes("/my-tasks/calendar")) return "calendar";
  if (pathname.includes("/notes")) return "notes";
  return "home";
}

/** Where choosing a section goes (chat is chosen elsewhere: it opens a conversation). */
export function sectionTarget(section: Exclude<SidebarSection, "chat">, enterpriseUuid: string): string {
  const base = `/c/${enterpriseUuid}`;
  switch (section) {
    case "tasks":
      return `${base}/my-tasks/list`;
    case "calendar":
      return `${base}/my-tasks/calendar`;
    case "notes":
      return `${base}/notes`;
    case "home":
      return base;
  }
}

export interface FixedLink {
  key: string;
  labelKey: string;
  to: string;
  external?: boolean;
}

/**
 * `mayManageEnterprise`: the enterprise settings and its forms, which members are turned away
 * from, are only offered to those who may open them.
 */
export function fixedLinks(enterpriseUuid: string, helpCenterUrl: string, mayManageEnterprise: boolean): FixedLink[] {
  const base = `/c/${enterpriseUuid}`;
  const links: FixedLink[] = [
    ...(mayManageEnterprise ? [{ key: "settings", labelKey: "sidebar_settings", to: `${base}/profile/profile-enterprise` }] : []),
    { key: "environments", labelKey: "sidebar_environments", to: `${base}/settings` },
    ...(mayManageEnterprise ? [{ key: "forms", labelKey: "sidebar_forms", to: `${base}/profile/profile-enterprise/forms` }] : []),
    { key: "models", labelKey: "sidebar_models", to: `${base}/models` },
  ];
  if (helpCenterUrl) links.push({ key: "help", labelKey: "sidebar_help", to: helpCenterUrl, external: true });
  links.push({ key: "trash", labelKey: "sidebar_trash", to: `${base}/trash` });
  return links;
}
