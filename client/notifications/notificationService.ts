import { serviceCall } from "../core/api/serviceError";
import { workService } from "../core/api/workService";
import { readNotificationPage } from "./records";
import type { NotificationPreferences } from "./preferences/preferencesRecord";

export type NotificationStatus = "inbox" | "archived";

const id = (value: number) => encodeURIComponent(String(value));
/** Paths without a leading "/" are joined to the API base as they stand. */
const change = (path: string) => serviceCall(workService.post<unknown>(path, {}));

export const notificationKeys = {
  all: ["notifications"] as const,
  list: (enterpriseUuid: string | null, status: NotificationStatus) => ["notifications", enterpriseUuid, status] as const,
  preferences: (enterpriseUuid: string) => ["notification-preferences", enterpriseUuid] as const,
};

/** The notification centre's endpoints. */
export const notificationService = {
  getAll: async (status: NotificationStatus, enterpriseUuid: string | null, page = 1) =>
    readNotificationPage(
      await serviceCall(
        workService.get<unknown>("notifications", { params: { page, status, ...(enterpriseUuid ? { enterprise_uuid: enterpriseUuid } : {}) } }),
      ),
    ),
  verify: (notificationId: number) => change(`notifications/${id(notificationId)}/verify`),
  verifyAll: () => change("notifications/verify-all"),
  archive: (notificationId: number) => change(`notifications/${id(notificationId)}/archive`),
  archiveAll: () => change("notifications/archive-all"),
  unarchive: (notificationId: number) => change(`notifications/${id(notificationId)}/unarchive`),
  unarchiveAll: () => change("notifications/unarchive-all"),
};

/** Preferences are per enterprise: each call names the enterprise it was made for. */
const forEnterprise = (enterpriseUuid: string) => ({ headers: { "X-Enterprise-Id": enterpriseUuid } });

export const preferencesService = {
  read: async (enterpriseUuid: string) =>
    (
      await serviceCall(
        workService.get<{ data?: NotificationPreferences }>("/notification-preferences", {
          params: { enterprise_uuid: enterpriseUuid },
          ...forEnterprise(enterpriseUuid),
        }),
      )
    ).data ?? null,
  save: (enterpriseUuid: string, fields: Partial<NotificationPreferences>) =>
    serviceCall(workService.post<unknown>("/notification-preferences", fields, forEnterprise(enterpriseUuid))),
  toggleInApp: async (enterpriseUuid: string) =>
    (await serviceCall(workService.post<{ in_app_notification?: boolean }>("/notification-preferences/toggle-in-app", {}, forEnterprise(enterpriseUuid))))
      .in_app_notification === true,
};
