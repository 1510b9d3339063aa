import { workService } from "../api/workService";
import { serviceCall } from "../api/serviceError";
import type { EnterpriseRecord, EnterpriseRole, UserRecord } from "../records";
import type { CurrentEnterpriseAnswer } from "./entryRedirect";
import type { SignInAnswer } from "./signIn";
import type { LastEnterpriseSource } from "./lastEnterprise";

/** The work service endpoints of the session, the active enterprise and the profile. */

export type { SignInAnswer };

const signInErrors = { detail: "error" } as const;
const ids = (id: number | string) => encodeURIComponent(String(id));

export const sessionService = {
  signIn: (body: { email: string; password: string; lang: string; invite?: string }) =>
    serviceCall(workService.post<SignInAnswer>("/auth", body, { withCredentials: true }), signInErrors),
  /** Ends `token` at the service. It is passed in because the caller forgets it at once. */
  signOut: (token: string) =>
    serviceCall(workService.post<unknown>("/auth/logout", undefined, { headers: { Authorization: `Bearer ${token}` } })),
  exchangeCode: (code: string) => serviceCall(workService.post<SignInAnswer>("/auth/exchange-code", { code }), signInErrors),
  signUp: (body: { name: string; email: string; password: string; token: string | null; invite_connection_uuid?: string; lang: string }) =>
    serviceCall(workService.post<unknown>("/user", body), signInErrors),
  requestPasswordReset: (email: string, lang: string) => serviceCall(workService.post<unknown>("/auth/reset-password", { email, lang })),
  setNewPassword: (token: string, password: string) =>
    serviceCall(workService.post<unknown>("/auth/change-password", { token_reset_password: token, password })),
  changePassword: (passwordCurrent: string, passwordNew: string, logoutOthers: boolean) =>
    serviceCall(workService.put<unknown>("/user/change-password", { passwordCurrent, passwordNew, logout_others: logoutOthers })),
  readUser: (id: number) => serviceCall(workService.get<{ user: UserRecord }>(`/user/${ids(id)}`)),
  updateProfile: (id: number, body: { name: string; first_name: string; last_name: string; about: string; url: string }) =>
    serviceCall(workService.put<unknown>(`/user/${ids(id)}`, { ...body, company: "" })),
  uploadPhoto: (id: number, file: File) => {
    const form = new FormData();
    form.append("profile_picture", file);
    return serviceCall(workService.postMultipart<{ user?: UserRecord; profile_photo_path?: string }>(`/users/update-profile-picture/${ids(id)}`, form));
  },
  removePhoto: (id: number) => serviceCall(workService.delete<{ user?: UserRecord; profile_photo_path?: string }>(`/users/remove-profile-picture/${ids(id)}`)),
  setIconColor: (enterpriseId: number, color: string) => serviceCall(workService.put<unknown>(`/user-icon-color/${ids(enterpriseId)}`, { color })),
  resendVerification: () => serviceCall(workService.post<unknown>("email/verification-notification")),
  verifyCode: (code: string) => serviceCall(workService.post<{ user?: UserRecord }>("email/verify-code", { code }), signInErrors),
  changeEmail: (email: string) => serviceCall(workService.put<unknown>("user/email", { email })),
  role: (enterpriseId: string) =>
    serviceCall(workService.get<{ role?: EnterpriseRole | null }>("/auth/permission", { params: { enterprise_id: enterpriseId } })),
  recordLastEnterprise: (enterpriseUuid: string, source: LastEnterpriseSource) =>
    serviceCall(workService.post<unknown>("/users/last-enterprise", { enterprise_uuid: enterpriseUuid, source })),
  checkLastEnterprise: (enterpriseUuid: string) =>
    serviceCall(workService.get<CurrentEnterpriseAnswer>("/users/last-enterprise", { params: { enterprise_uuid: enterpriseUuid } })),
  /** The service's idea of the user's current enterprise; null when it cannot say. */
  async currentEnterprise(): Promise<CurrentEnterpriseAnswer | null> {
    try {
      return await serviceCall(workService.get<CurrentEnterpriseAnswer>("/users/last-enterprise"));
    } catch {
      try {
        return await serviceCall(workService.get<CurrentEnterpriseAnswer>("/users/verify-currents"));
      } catch {
        return null;
      }
    }
  },
  /** `scope` addresses the request to the enterprise switched to, when the window's path names another. */
  switchEnterprise: (enterpriseId: number, scope?: string) =>
    serviceCall(
      workService.post<unknown>("/users/switch-enterprise", { enterprise_id: enterpriseId }, scope ? { headers: { "X-Enterprise-Id": scope } } : undefined),
    ),
  /** One enterprise; `fresh` bypasses caches, `scope` addresses the request to that enterprise. */
  enterprise: (uuid: string, options: { fresh?: boolean; scope?: string; signal?: AbortSignal } = {}) =>
    serviceCall(
      workService.get<{ enterprise?: EnterpriseRecord | null }>(`/enterprise/${ids(uuid)}/uuid`, {
        params: options.fresh ? { _t: Date.now() } : undefined,
        headers: options.scope ? { "X-Enterprise-Id": options.scope } : undefined,
        signal: options.signal,
      }),
    ),
  enterprisesOfUser: (userId: number) =>
    serviceCall(workService.get<{ enterprises?: EnterpriseRecord[] }>("/enterprise/user", { params: { user_id: userId } })),
  accessEnterprises: (userId: number) =>
    serviceCall(
      workService.get<{ enterprise_pivot?: Array<{ enterprise?: EnterpriseRecord | null; enterprise_id?: number }> }>(
        `/user/access/enterprise/${ids(userId)}`,
      ),
    ),
  inviteLink: () => serviceCall(workService.get<{ link?: string; message?: string; code?: string }>("/invite-link")),
  referrals: () => serviceCall(workService.get<{ data?: Array<Record<string, unknown>>; total?: number }>("/enjoy-invite")),
};
