import { useIsMutating, useMutation, useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { notificationKeys, preferencesService } from "../notificationService";
import type { NotificationPreferences } from "./preferencesRecord";
import { preferencesQuery } from "./preferencesQuery";

/** Every flip of the switch, wherever it is shown, so that all of them wait while one runs. */
export const IN_APP_FLIP_KEY = ["notification-preferences", "toggle-in-app"] as const;

/** Notifications inside the app are on unless the record says otherwise. */
export const inAppOf = (record: Partial<NotificationPreferences> | null | undefined): boolean =>
  typeof record?.in_app_notification === "boolean" ? record.in_app_notification : true;

function putInApp(queryClient: QueryClient, enterpriseUuid: string, on: boolean) {
  queryClient.setQueryData<NotificationPreferences | null>(notificationKeys.preferences(enterpriseUuid), (old) => (old ? { ...old, in_app_notification: on } : old));
}

interface Flip {
  enterpriseUuid: string;
  /** The switch's own flips confirm themselves; a flip made by away mode leaves the word to it. */
  announce: boolean;
}

/**
 * The in-app notification switch of one enterprise. Its state is the `in_app_notification` of the
 * cached preferences record, so the account menu and the profile tab show the same value. The
 * service only toggles, so a flip shows the new state at once and then takes the one it answers.
 */
export function useInAppNotification(enterpriseUuid: string | null) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const record = useQuery(preferencesQuery(enterpriseUuid));
  const busy = useIsMutating({ mutationKey: IN_APP_FLIP_KEY }) > 0;

  const mutation = useMutation({
    mutationKey: IN_APP_FLIP_KEY,
    mutationFn: ({ enterpriseUuid: uuid }: Flip) => preferencesService.toggleInApp(uuid),
    onMutate: async ({ enterpriseUuid: uuid }) => {
      // A reload of the record running now would bring back the old value.
      await queryClient.cancelQueries({ queryKey: notificationKeys.preferences(uuid) });
      const previous = inAppOf(queryClient.getQueryData(notificationKeys.preferences(uuid)));
      putInApp(queryClient, uuid, !previous);
      return { previous };
    },
    onSuccess: (on, { enterpriseUuid: uuid, announce }) => {
      putInApp(queryClient, uuid, on);
      if (announce) toast.success(t("notifications_updated", { defaultValue: "Notifications updated" }));
    },
    onError: (_error, { enterpriseUuid: uuid }, context) => {
      if (context) putInApp(queryClient, uuid, context.previous);
      toast.error(t("error_updating_notifications", { defaultValue: "Error updating notifications" }));
    },
  });
  const { mutateAsync } = mutation;

  /** Turns the switch to `on` (nothing when it already is); the record is read first if it is not there yet. */
  const turn = useCallback(
    async (on: boolean, announce = true) => {
      if (enterpriseUuid === null) return;
      let current: NotificationPreferences | null;
      try {
        current = await queryClient.ensureQueryData(preferencesQuery(enterpriseUuid));
      } catch {
        toast.error(t("error_updating_notifications", { defaultValue: "Error updating notifications" }));
        return;
      }
      if (inAppOf(current) === on) return;
      // A refusal is reported by the mutation itself.
      await mutateAsync({ enterpriseUuid, announce }).catch(() => undefined);
    },
    [enterpriseUuid, queryClient, mutateAsync, t],
  );

  const on = inAppOf(record.data);
  return { on, busy, available: enterpriseUuid !== null, turn, flip: () => turn(!on) };
}
