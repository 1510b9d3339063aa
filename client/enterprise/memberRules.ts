import type { TFunction } from "i18next";
import { roleName } from "../core/session/roles";
import type { Member, TeamInvitation, TeamRole } from "./records";

/** Rules of the members page: order, counts, who may do what, and what a refused removal means. */

const ROLE_ORDER: Record<string, number> = { owner: 0, manager: 1, member: 2 };
const ROLE_ALIASES: Record<string, TeamRole> = {
  owner: "owner",
  admin: "owner",
  proprietário: "owner",
  proprietario: "owner",
  manager: "manager",
  gerente: "manager",
  member: "member",
  membro: "member",
  member_alt: "member",
};

export function teamRole(role: unknown): TeamRole | null {
  const name = roleName(typeof role === "string" || (typeof role === "object" && role !== null) ? (role as string) : null);
  return name !== null ? (ROLE_ALIASES[name] ?? null) : null;
}

export function memberRole(member: Member): TeamRole | null {
  return teamRole(member.role ?? member.user.role);
}

export function roleLabel(role: unknown, t: TFunction): string {
  const known = teamRole(role);
  return known ? t(`${known}_text`) : typeof role === "string" ? role : "";
}

/** Owners, then managers, then members, then anyone else; the member being transferred is left out. */
export function sortedMembers(members: readonly Member[], leavingOut?: number | null): Member[] {
  return members
    .filter((member) => member.user.id !== leavingOut)
    .map((member, index) => ({ member, index }))
    .sort((a, b) => {
      const rank = (m: Member) => ROLE_ORDER[memberRole(m) ?? ""] ?? 3;
      return rank(a.member) - rank(b.member) || a.index - b.index;
    })
    .map(({ member }) => member);
}

export function roleCounts(members: readonly Member[]): Record<TeamRole, number> {
  const counts: Record<TeamRole, number> = { owner: 0, manager: 0, member: 0 };
  for (const member of members) {
    const role = memberRole(member);
    if (role) counts[role] += 1;
  }
  return counts;
}

export interface TeamPermissions {
  /** Invite, resend, revoke and remove: everyone who is not a member. */
  canManage: boolean;
  /** Change roles: owners only. */
  canChangeRoles: boolean;
}

export function teamPermissions(flags: { isMember: boolean; isOwner: boolean }): TeamPermissions {
  return { canManage: !flags.isMember, canChangeRoles: flags.isOwner };
}

export interface MemberRowActions {
  canLeave: boolean;
  canRemove: boolean;
}

/**
 * What a row offers, only what the service would allow: the enterprise's proprietor is never
 * removed and never leaves, its last owner neither; another owner is removed by owners alone;
 * members remove nobody.
 */
export function memberRowActions(
  member: Member,
  context: { selfId: number; proprietorId: number | null | undefined; ownerCount: number; actor: { isMember: boolean; isOwner: boolean } },
): MemberRowActions {
  const role = memberRole(member);
  const heldForGood = member.user.id === context.proprietorId || (role === "owner" && context.ownerCount <= 1);
  if (member.user.id === context.selfId) return { canLeave: !heldForGood, canRemove: false };
  const mayRemoveThisRole = role !== "owner" || context.actor.isOwner;
  return { canLeave: false, canRemove: !context.actor.isMember && !heldForGood && mayRemoveThisRole };
}

const LEADS_MESSAGE = "Este membro é responsável por alguns leads. É necessário realizar a transferência desses leads.";

export type RemovalFailure = "has_leads" | "owner" | "other";

/** What a refused removal or leave means: tasks still to hand over, an owner, or anything else. */
export function removalFailure(failure: unknown): RemovalFailure {
  const value = (failure ?? {}) as { status?: unknown; message?: unknown; error?: unknown };
  const text = typeof failure === "string" ? failure : [value.message, value.error].find((m): m is string => typeof m === "string") ?? "";
  if (text === LEADS_MESSAGE || text.includes("responsável por alguns leads")) return "has_leads";
  if (value.status === 403 && (text.includes("propriet") || text.includes("owner"))) return "owner";
  return "other";
}

export const INVITATION_STATUS_LABELS: Record<string, string> = {
  pending: "Pendente",
  expired: "Expirado",
  cancelled: "Cancelado",
  revoked: "Revogado",
  accepted: "Aceito",
};

/** An unknown status reads as pending. */
export function invitationStatus(invitation: Pick<TeamInvitation, "status">): string {
  return invitation.status && invitation.status in INVITATION_STATUS_LABELS ? invitation.status : "pending";
}

/** The invitations tab: pending and expired first; cancelled and revoked in the history. */
export function splitInvitations(invitations: readonly TeamInvitation[]): { open: TeamInvitation[]; history: TeamInvitation[] } {
  const open: TeamInvitation[] = [];
  const history: TeamInvitation[] = [];
  for (const invitation of invitations) {
    const status = invitationStatus(invitation);
    if (status === "pending" || status === "expired") open.push(invitation);
    else if (status === "cancelled" || status === "revoked") history.push(invitation);
  }
  return { open, history };
}
