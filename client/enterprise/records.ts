import type { EnterpriseRecord, UserRecord } from "../core/records";

/** Records of the enterprise pages, as the work service sends them. */

export type TeamRole = "owner" | "manager" | "member";

/** The few fields that name an enterprise on someone else's screen. */
export interface EnterpriseBadge {
  id?: number;
  uuid?: string;
  name?: string;
  description?: string | null;
  photo?: string | null;
  color?: string | null;
}

/** A collection of the overview: a plain list, or one page of it. */
export type Collection<T> = T[] | { data?: T[]; current_page?: number; last_page?: number; total?: number };

export interface JoinInvite {
  uuid: string;
  role?: string;
  enterprise?: EnterpriseBadge | null;
  sender_name?: string;
  created_at?: string;
}

export interface ConnectionInvite {
  uuid: string;
  status?: string;
  email?: string;
  enterprise?: EnterpriseBadge | null;
  sender_enterprise?: EnterpriseBadge | null;
  invited_by?: { name?: string } | null;
  sent_by?: { name?: string } | null;
  created_at?: string;
  expires_at?: string;
  my_enterprises?: EnterpriseBadge[];
}

export interface EnterprisesOverview {
  enterprises?: Collection<EnterpriseRecord>;
  enterprises_pending?: Collection<EnterpriseRecord>;
  enterprises_to_restore?: Collection<EnterpriseRecord & { deleted_at?: string | null }>;
  pending_invites?: Collection<JoinInvite>;
  connection_invites?: Collection<ConnectionInvite>;
}

export interface Member {
  user_id?: number;
  role?: string;
  user: Pick<UserRecord, "id" | "name" | "email" | "profile_photo_path"> & { role?: string };
}

export interface TeamInvitation {
  uuid: string;
  email: string | null;
  kind?: "email" | "link";
  role?: string;
  status?: string;
  sender_name?: string;
  created_at?: string;
  expires_at?: string;
}

export interface Connection {
  uuid: string;
  partner_enterprise?: EnterpriseBadge | null;
  shared_users_count?: number;
  created_by?: { name?: string } | null;
  created_at?: string;
}

export interface SharedUser {
  id: number;
  user: Pick<UserRecord, "id" | "name" | "email" | "profile_photo_path">;
  is_from_my_enterprise: boolean;
}

export interface RestorePreview {
  enterprise?: { name?: string; photo?: string | null; color?: string | null; created_at?: string; deleted_at?: string };
  environment_list?: Array<{ name?: string; pipelines?: Array<{ name?: string; cards?: number }> }>;
}

/** What the invitation page shows before anyone accepts. */
export interface InvitationPreview {
  uuid: string;
  email?: string | null;
  role?: string;
  status?: string;
  enterprise?: EnterpriseBadge | null;
  enterprise_name?: string;
  sender_name?: string;
  expires_at?: string;
  is_open_link?: boolean;
  has_account?: boolean;
}

export interface JoinedAnswer {
  invite_accepted?: boolean;
  invited_enterprise?: EnterpriseRecord | null;
  enterprise?: EnterpriseRecord | null;
  user?: UserRecord;
}
