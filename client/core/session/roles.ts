import type { EnterpriseRecord, EnterpriseRole, UserRecord } from "../records";

const MEMBER_NAMES = new Set(["member", "membro", "member_alt"]);
const ADMIN_NAMES = new Set(["admin", "owner", "proprietário", "proprietario"]);
const MANAGER_NAMES = new Set(["manager", "gerente"]);

/** The role's name in lower case: the text itself, or the record's `role_name`. */
export function roleName(role: EnterpriseRole | null | undefined): string | null {
  const name = typeof role === "string" ? role : typeof role === "object" && role !== null ? role.role_name : undefined;
  return typeof name === "string" && name.trim() !== "" ? name.trim().toLowerCase() : null;
}

export interface RoleFlags {
  isMember: boolean;
  isAdmin: boolean;
  isManager: boolean;
}

export function roleFlags(role: EnterpriseRole | null | undefined): RoleFlags {
  const name = roleName(role);
  return {
    isMember: name !== null && MEMBER_NAMES.has(name),
    isAdmin: name !== null && ADMIN_NAMES.has(name),
    isManager: name !== null && MANAGER_NAMES.has(name),
  };
}

/** An owner of the active enterprise: an admin role, or the user who owns the enterprise. */
export function isEnterpriseOwner(
  role: EnterpriseRole | null | undefined,
  enterprise: Pick<EnterpriseRecord, "user_id"> | null | undefined,
  user: Pick<UserRecord, "id"> | null | undefined,
): boolean {
  if (roleFlags(role).isAdmin) return true;
  return enterprise?.user_id !== undefined && user?.id !== undefined && enterprise.user_id === user.id;
}
