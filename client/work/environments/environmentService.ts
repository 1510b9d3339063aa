import { serviceCall } from "../../core/api/serviceError";
import { workService } from "../../core/api/workService";
import type { Environment, EnvironmentMember, FolderNode, FolderTree, RoleEnvironment, SidebarStyle, ViewOption } from "./environmentRecords";

/** The work service endpoints of environments, their members and the sidebar's folders. */

const id = (value: number | string) => encodeURIComponent(String(value));

export interface NewEnvironment {
  name: string;
  user_id: number;
  enterprise_id: number;
  photo: string;
  color: string;
  folder_id: number | null;
  /** The environment it replaces (the enterprise's last one, deleted with this creation). */
  old_environment_id?: number;
  /** The columns, in order; made with the environment, all or nothing. */
  pipelines: Array<{ name: string; color: string; sort: number }>;
}

function listOf<T>(value: unknown, ...keys: string[]): T[] {
  if (Array.isArray(value)) return value as T[];
  const record = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  for (const key of keys) if (Array.isArray(record[key])) return record[key] as T[];
  throw { status: 500, message: "Resposta inesperada do serviço." };
}

export const environmentService = {
  listOfUser: (enterpriseId: number, search?: string) =>
    serviceCall(
      workService.get<{ environments?: Environment[] }>("/environment/user", {
        params: { enterprise_id: enterpriseId, ...(search && search.trim().length >= 2 ? { search: search.trim() } : {}) },
      }),
    ).then((body) => body.environments ?? []),
  /** The raw answer: the holder normalises it (several shapes are accepted). */
  resolve: (uuid: string, signal?: AbortSignal) => serviceCall(workService.get<unknown>(`/environment/${id(uuid)}/uuid`, { params: { _t: Date.now() }, signal })),
  create: (body: NewEnvironment) =>
    serviceCall(workService.post<{ environment?: Environment }>("/environment", { ...body, permission: "public", lead: true })),
  update: (environmentId: number, body: { enterprise_id: number; name: string; photo: string; color: string; folder_id: number | null }) =>
    serviceCall(workService.put<unknown>(`/environment/${id(environmentId)}`, { ...body, lead: true })),
  remove: (environmentId: number) => serviceCall(workService.delete<unknown>(`/environment/${id(environmentId)}`)),
  setColorOrEmoji: (environmentId: number, look: { color: string | null; photo: string | null }) =>
    serviceCall(workService.put<unknown>("/environment/color/emoji", { ...look, id: environmentId })),
  setFieldVisibility: (environmentId: number, field: string, viewOption: ViewOption) =>
    serviceCall(workService.put<unknown>(`/environment/${id(environmentId)}/field-visibility`, { field, view_option: viewOption })),
  setFavorite: (environmentId: number, isFavorite: boolean) =>
    serviceCall(workService.put<{ data?: { is_favorite?: boolean } }>(`/environment/${id(environmentId)}/favorite`, { is_favorite: isFavorite })).then(
      (body) => body.data?.is_favorite === true,
    ),
  tags: (environmentId: number) =>
    serviceCall(workService.get<{ tags?: Array<{ id: number; name: string; color?: string }> }>(`/environment/${id(environmentId)}/tags`)).then((body) => body.tags ?? []),
  mentionableUsers: (environmentId: number) =>
    serviceCall(workService.get<unknown>(`/environment/${id(environmentId)}/mentionable-users`)).then((body) => listOf<EnvironmentMember["user"]>(body, "data", "users")),
  cardCreators: (environmentId: number) =>
    serviceCall(workService.get<unknown>(`/environment/${id(environmentId)}/card-creators`)).then((body) =>
      listOf<NonNullable<EnvironmentMember["user"]>>(body, "data", "users", "creators", "card_creators"),
    ),
  /** Only the field that changed is sent: the other stays as a colleague may have just set it. */
  updatePrivacy: (environmentId: number, change: { permission: "public" | "private" } | { only_member: 0 | 1 }) =>
    serviceCall(workService.post<unknown>("/environment/update-permission", { environment_id: environmentId, ...change })),
  members: (environmentId: number) =>
    serviceCall(workService.get<unknown>(`/permission-environment/see-permissions/${id(environmentId)}`)).then((body) => listOf<EnvironmentMember>(body, "permissions", "data")),
  addMember: (environmentId: number, userId: number, role: RoleEnvironment) =>
    serviceCall(workService.post<{ message?: string }>("/permission-environment", { environment_id: environmentId, user_id: userId, permission: role })),
  changeMemberRole: (environmentId: number, userId: number, role: RoleEnvironment) =>
    serviceCall(workService.post<{ message?: string }>(`/environment/${id(environmentId)}/add-permission-environment`, { user_id: userId, role_environment: role })),
  removeMember: (environmentId: number, userId: number) =>
    serviceCall(workService.post<{ message?: string }>("/permission-environment/delete", { id: userId, environment_id: environmentId })),
  byPermission: (params: Record<string, string | number>) => serviceCall(workService.get<unknown>("/environments/by-permission", { params })),
};

export const folderService = {
  tree: (enterpriseId: number, userId: number) =>
    serviceCall(workService.get<Partial<FolderTree>>("/folder", { params: { enterprise_id: enterpriseId, user_id: userId } })).then(
      (body): FolderTree => ({
        folders: Array.isArray(body.folders) ? body.folders : [],
        environments: Array.isArray(body.environments) ? body.environments : [],
        favorite_environments: Array.isArray(body.favorite_environments) ? body.favorite_environments : [],
        sidebar_style: typeof body.sidebar_style === "object" && body.sidebar_style !== null && !Array.isArray(body.sidebar_style) ? body.sidebar_style : {},
      }),
    ),
  one: (folderId: number, enterpriseId: number, userId: number) =>
    serviceCall(workService.get<{ folder?: FolderNode }>(`/folder/${id(folderId)}`, { params: { enterprise_id: enterpriseId, user_id: userId } })).then(
      (body) => body.folder ?? null,
    ),
  create: (body: { name: string; parent_id: number | null; enterprise_id: number; emoji: string | null }) =>
    serviceCall(workService.post<{ folder?: FolderNode }>("/folder", body)),
  update: (folderId: number, body: { name: string; parent_id: number | null; emoji: string | null }) =>
    serviceCall(workService.put<unknown>(`/folder/${id(folderId)}`, body)),
  remove: (folderId: number) => serviceCall(workService.delete<unknown>(`/folder/${id(folderId)}`)),
  moveToFolder: (folderId: number, targetFolderId: number | null) =>
    serviceCall(workService.get<unknown>("/folder/move-folder-to-folder", { params: { folder_id: folderId, folder_to_id: targetFolderId ?? "null" } })),
  moveEnvironment: (environmentId: number, targetFolderId: number | null, position: number) =>
    serviceCall(workService.post<unknown>("/folder/move-item", { item_type: "environment", item_id: environmentId, target_folder_id: targetFolderId, position })),
  saveSidebarStyle: (sidebarStyle: SidebarStyle) =>
    serviceCall(workService.put<{ sidebar_style?: SidebarStyle; data?: { sidebar_style?: SidebarStyle } }>("/folder/sidebar-style", { sidebar_style: sidebarStyle })).then(
      (body) => body.sidebar_style ?? body.data?.sidebar_style ?? sidebarStyle,
    ),
};

/** Query keys: the tenant handlers invalidate the same families. */
export const environmentKeys = {
  list: (enterpriseId: number | null | undefined) => ["environments", enterpriseId ?? null] as const,
  tree: (enterpriseId: number | null | undefined) => ["folders", enterpriseId ?? null] as const,
  folder: (enterpriseId: number | null | undefined, folderId: number) => ["folders", enterpriseId ?? null, "folder", folderId] as const,
  one: (uuid: string) => ["environment", uuid] as const,
  members: (environmentId: number) => ["environment-members", environmentId] as const,
  tags: (environmentId: number) => ["environment-tags", environmentId] as const,
  mentionable: (environmentId: number) => ["environment-mentionable", environmentId] as const,
};
