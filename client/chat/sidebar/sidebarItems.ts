import type { ChatSummary } from "../chatRecords";
import type { DirectoryVariant } from "../directory/directoryEntries";
import type { SectionId, SidebarSection } from "./sections";

/** The sidebar as one flat list, so that only the lines on screen are rendered. */
export type SidebarItem =
  | { type: "header"; section: SectionId }
  | { type: "row"; section: SectionId; chat: ChatSummary }
  | { type: "create-channel" }
  | { type: "add"; section: SectionId; variant: DirectoryVariant };

export const SIDEBAR_ITEM_HEIGHT: Record<SidebarItem["type"], number> = { header: 28, row: 34, "create-channel": 32, add: 28 };

const ADD_ENTRIES: Partial<Record<SectionId, DirectoryVariant>> = {
  directs: "people",
  environments: "environments",
  channel: "channels",
  connections: "connections",
};

export function sidebarItems(sections: SidebarSection[], collapsed: ReadonlySet<SectionId>, rowsOf: (section: SidebarSection) => ChatSummary[]): SidebarItem[] {
  const items: SidebarItem[] = [];
  for (const section of sections) {
    items.push({ type: "header", section: section.id });
    if (collapsed.has(section.id)) continue;
    const rows = rowsOf(section);
    for (const chat of rows) items.push({ type: "row", section: section.id, chat });
    if (section.id === "channel" && rows.length === 0) items.push({ type: "create-channel" });
    const variant = ADD_ENTRIES[section.id];
    if (variant) items.push({ type: "add", section: section.id, variant });
  }
  return items;
}

export function itemKey(item: SidebarItem): string {
  switch (item.type) {
    case "header":
      return `header:${item.section}`;
    case "row":
      return `row:${String(item.chat.id)}`;
    case "create-channel":
      return "create-channel";
    case "add":
      return `add:${item.section}`;
  }
}
