import { serviceCall } from "../core/api/serviceError";
import { workService } from "../core/api/workService";
import type { EnterpriseRecord } from "../core/records";
import type {
  Connection,
  ConnectionInvite,
  EnterprisesOverview,
  InvitationPreview,
  JoinedAnswer,
  Member,
  RestorePreview,
  SharedUser,
  TeamInvitation,
  TeamRole,
} from "./records";

/** The work service endpoints of enterprises, their members, invitations and connections. */

const id = (value: number | string) => encodeURIComponent(String(value));
/** Accepting and refusing are about the user, not the window's enterprise: both scopes go empty. */
const noScope = { headers: { "X-Enterprise-Id": "", "X-Environment-Id": "" } };

export const enterpriseService = {
  overview: (page: number) =>
    serviceCall(workService.get<{ data?: EnterprisesOverview }>("/users/all-enterprises", { params: { page } })),
  create: (body: { name: string; user_id: number; description: string; is_new_enterprise: boolean }) =>
    serviceCall(workService.post<{ enterprise?: EnterpriseRecord } & Partial<EnterpriseRecord>>("/enterprise", { ...body, photo: "", links: "" })),
  update: (enterpriseId: number, body: { name: string; description: string; links: string; user_id: number }) =>
    serviceCall(workService.put<{ enterprise?: EnterpriseRecord; data?: EnterpriseRecord }>(`/enterprise/${id(enterpriseId)}`, body)),
  remove: (enterpriseId: number) => serviceCall(workService.delete<{ message?: string }>(`/enterprise/${id(enterpriseId)}`)),
  uploadAvatar: (uuid: string, file: File) => {
    const form = new FormData();
    form.append("photo", file);
    return serviceCall(
      workService.postMultipart<{ enterprise?: EnterpriseRecord; photo?: string; profile_photo_path?: string }>(`enterprise/add-image/${id(uuid)}`, form),
    );
  },
  removeAvatar: (uuid: string) => serviceCall(workService.delete<{ enterprise?: EnterpriseRecord }>(`/enterprise/remove-image/${id(uuid)}`)),
  changeColor: (uuid: string, color: string) =>
    serviceCall(workService.post<{ enterprise?: EnterpriseRecord }>(`/enterprise/change-color/${id(uuid)}`, { color })),
  restorePreview: (uuid: string) => serviceCall(workService.get<{ data?: RestorePreview }>("/enterprise/restore-preview-info", { params: { uuid } })),
  restore: (uuid: string, word: string) =>
    serviceCall(workService.post<{ enterprise?: EnterpriseRecord }>(`/enterprise/${id(uuid)}/restore-confirmed`, { token: word })),

  members: (enterpriseId: number) => serviceCall(workService.get<{ users?: Member[] }>(`/enterprise/all-users/${id(enterpriseId)}`)),
  changeRole: (enterpriseId: number, userId: number, role: TeamRole) =>
    serviceCall(workService.post<unknown>(`/enterprise/role/${id(userId)}`, { role, role_id: null, enterprise_id: enterpriseId })),
  removeMember: (userId: number) => serviceCall(workService.delete<{ message?: string }>(`/enterprise/members-enterprise/${id(userId)}`)),
  transferTasks: (fromUserId: number, toUserId: number) =>
    serviceCall(workService.post<{ success?: boolean }>(`/responsablecard/moveResponsability/${id(fromUserId)}`, { to_users: [toUserId] })),

  invite: (enterpriseId: number, email: string, role: TeamRole) =>
    serviceCall(workService.post<{ invite?: TeamInvitation }>("/enterprise/invite-user", { email, enterprise_id: enterpriseId, role })),
  inviteLink: (enterpriseId: number) =>
    serviceCall(workService.post<{ link?: string }>("/enterprise/invite-link", { enterprise_id: enterpriseId, role: "member" })),
  invitations: (enterpriseId: number) => serviceCall(workService.get<{ invites?: TeamInvitation[] }>(`enterprise/invitations/${id(enterpriseId)}`)),
  resendInvitation: (uuid: string) => serviceCall(workService.post<unknown>(`enterprise/invitation/${id(uuid)}/resend`, {})),
  revokeInvitation: (uuid: string) => serviceCall(workService.delete<unknown>(`enterprise/invitation/${id(uuid)}/cancel`)),

  invitationPreview: (key: string) => serviceCall(workService.get<InvitationPreview>(`/enterprise/enjoy-by-mail/${id(key)}`)),
  acceptInvitation: (key: string) =>
    serviceCall(workService.post<JoinedAnswer>(`enterprise/accept-invite-by-uuid/${id(key)}`, { uuid: key }, noScope)),
  rejectInvitation: (uuid: string) => serviceCall(workService.post<unknown>(`users/reject-invite/${id(uuid)}`, undefined, noScope)),

  connections: () => serviceCall(workService.get<{ data?: Connection[] }>("enterprise-connections")),
  inviteEnterprise: (email: string) => serviceCall(workService.post<{ message?: string }>("enterprise-connections/invite", { email })),
  connectionInvitesSent: () => serviceCall(workService.get<{ data?: ConnectionInvite[] }>("enterprise-connections/invites/sent")),
  connectionInvite: (uuid: string) => serviceCall(workService.get<{ data?: ConnectionInvite }>(`enterprise-connections/invite/${id(uuid)}`)),
  acceptConnection: (uuid: string, enterpriseId: number | string) =>
    serviceCall(
      workService.post<{ message?: string; data?: { connection_uuid?: string } }>(`enterprise-connections/invites/${id(uuid)}/accept`, {
        enterprise_id: enterpriseId,
      }),
    ),
  rejectConnection: (uuid: string) =>
    serviceCall(workService.post<{ message?: string }>(`enterprise-connections/invites/${id(uuid)}/reject`)),
  cancelConnectionInvite: (uuid: string) =>
    serviceCall(workService.delete<{ message?: string }>(`enterprise-connections/invites/${id(uuid)}`)),
  sharedUsers: (uuid: string) => serviceCall(workService.get<{ data?: SharedUser[] }>(`enterprise-connections/${id(uuid)}/users`)),
  shareUsers: (uuid: string, userIds: number[]) =>
    serviceCall(
      workService.post<{ data?: { shared_user_ids?: number[]; already_shared?: number[]; invalid_user_ids?: number[] } }>(
        `enterprise-connections/${id(uuid)}/share-users`,
        { user_ids: userIds },
      ),
    ),
  unshareUser: (uuid: string, userId: number) =>
    serviceCall(workService.delete<{ message?: string }>(`enterprise-connections/${id(uuid)}/users/${id(userId)}`)),
  endConnection: (uuid: string) => serviceCall(workService.delete<{ message?: string }>(`enterprise-connections/${id(uuid)}`)),
};

/** Query keys of the enterprise pages; writes refresh them by prefix. */
export const enterpriseKeys = {
  overview: ["all-enterprises-infinite"] as const,
  members: (enterpriseId: number | undefined) => ["enterprise-members", enterpriseId] as const,
  invitations: (enterpriseId: number | undefined) => ["invite-user", enterpriseId] as const,
  connections: (enterpriseId: number | undefined) => ["enterprise-connections", enterpriseId] as const,
  connectionInvitesSent: (enterpriseId: number | undefined) => ["enterprise-connections-sent", enterpriseId] as const,
  sharedUsers: (connectionUuid: string) => ["enterprise-connection-users", connectionUuid] as const,
};
