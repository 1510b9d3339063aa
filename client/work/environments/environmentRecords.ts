import type { UserRecord } from "../../core/records";

/** Records of environments, their members and the sidebar tree, as the work service sends them. */

export type RoleEnvironment = "owner" | "complete_access" | "edit" | "comment" | "view";
export type ViewOption = "BOTH" | "CARD" | "DETAIL" | "NONE";
export type CardPanelSize = "sidebar" | "modal" | "full";
export type AnnexGridSize = "P" | "M" | "G";

export interface FieldSetting {
  key: string;
  label?: string;
  view_option?: ViewOption | string;
}

export interface EnvironmentPermission {
  role_environment?: string | null;
  card_painel_size?: string | null;
  annex_grid_size?: string | null;
}

export interface BreadcrumbEntry {
  id?: number | string;
  name?: string;
  type?: string;
}

export interface Environment {
  id: number;
  uuid: string;
  name: string;
  photo?: string | null;
  color?: string | null;
  folder_id?: number | null;
  breadcrumb?: BreadcrumbEntry[];
  permission?: "public" | "private" | string;
  only_member?: 0 | 1 | number | boolean;
  user_permission?: EnvironmentPermission | null;
  user_preferences?: { card_painel_size?: string | null; annex_grid_size?: string | null } | null;
  card_painel_size?: CardPanelSize;
  annex_grid_size?: AnnexGridSize | null;
  fields?: { native_fields?: FieldSetting[]; custom_fields?: FieldSetting[] } | null;
  fields_visibility?: Array<{ field?: string; view_option?: string }> | null;
  is_favorite?: boolean;
  total_cards?: number;
  cards_count?: number;
  enterprise_id?: number;
  [field: string]: unknown;
}

export interface EnvironmentMember {
  id?: number;
  user?: Pick<UserRecord, "id" | "name" | "email" | "profile_photo_path"> & { color?: string | null } | null;
  role_environment?: string | null;
}

export interface FolderNode {
  id: number;
  name: string;
  emoji?: string | null;
  parent_id?: number | null;
  environments?: Environment[];
  children?: Array<{ folder: FolderNode } | FolderNode>;
}

export interface SidebarFolderStyle {
  position?: number;
  is_open?: boolean;
  sort?: Record<string, number>;
}

/** `folder_<id>` → a folder's place and state; `ambiente_<id>` → a root environment's place. */
export type SidebarStyle = Record<string, SidebarFolderStyle | number>;

export interface FolderTree {
  folders: Array<{ folder: FolderNode }>;
  environments: Environment[];
  favorite_environments: Environment[];
  sidebar_style: SidebarStyle;
}
