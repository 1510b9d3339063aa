import type { Member } from "../../../enterprise/records";
import type { EnvironmentMember, RoleEnvironment } from "../environmentRecords";
import { canonicalRole, ROLES_BY_RANK } from "../environmentRules";

/** Who may be added to an environment, with which roles, and who may change whom. */

/** Enterprise members not in the environment yet, found by their e-mail. */
export function addableMembers(enterpriseMembers: readonly Member[], members: readonly EnvironmentMember[], search: string): Member[] {
  const inside = new Set(members.map((member) => member.user?.id));
  const wanted = search.trim().toLowerCase();
  return enterpriseMembers.filter((member) => !inside.has(member.user.id) && (wanted === "" || (member.user.email ?? "").toLowerCase().includes(wanted)));
}

/** The roles offered when adding or changing: "owner" only to those who are owners themselves. */
export function offeredRoles(mayGrantOwner: boolean): RoleEnvironment[] {
  return ROLES_BY_RANK.filter((role) => role !== "owner" || mayGrantOwner);
}

export function isLastOwner(members: readonly EnvironmentMember[], userId: number | undefined): boolean {
  const owners = members.filter((member) => canonicalRole(member.role_environment) === "owner");
  return owners.length === 1 && owners[0]!.user?.id === userId;
}

/** An owner's row needs the owner rank; other rows "complete_access". */
export function mayActOnRow(row: EnvironmentMember, rights: { isOwner: boolean; canManage: boolean }): boolean {
  return canonicalRole(row.role_environment) === "owner" ? rights.isOwner : rights.canManage;
}
