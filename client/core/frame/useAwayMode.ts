import { useIsMutating, useMutation } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { useInAppNotification } from "../../notifications/preferences/useInAppNotification";
import { serviceCall } from "../api/serviceError";
import { workService } from "../api/workService";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";

export type UserStatus = "online" | "absent";

/** The signed-in user's own status; the service announces it to the people of their enterprises. */
export const statusService = {
  setStatus: (status: UserStatus) => serviceCall(workService.post<unknown>("/users/status", { status })),
};

const AWAY_KEY = ["users", "status"] as const;

interface StatusChange {
  status: UserStatus;
  previous: string | undefined;
}

/**
 * Away mode of the account menu. The status shows at once on the signed-in user and is put back
 * if the service refuses it. Away means no in-app notifications: going away turns the in-app
 * switch off when it is on, and coming back turns it on when it is off.
 */
export function useAwayMode() {
  const { t } = useTranslation();
  const { user, updateUserContext } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const inApp = useInAppNotification(enterprise?.uuid ?? null);
  const busy = useIsMutating({ mutationKey: AWAY_KEY }) > 0;

  const { mutate } = useMutation({
    mutationKey: AWAY_KEY,
    mutationFn: ({ status }: StatusChange) => statusService.setStatus(status),
    onMutate: ({ status }) => updateUserContext({ status }),
    onSuccess: (_answer, { status }) => {
      toast.success(status === "absent" ? t("away_mode_activated", { defaultValue: "Away mode activated" }) : t("away_mode_deactivated", { defaultValue: "Away mode deactivated" }));
      void inApp.turn(status !== "absent", false);
    },
    onError: (_error, { previous }) => {
      updateUserContext({ status: previous });
      toast.error(t("error_updating_status", { defaultValue: "Error updating status" }));
    },
  });

  const away = user?.status === "absent";
  return {
    away,
    busy,
    setAway: (next: boolean) => {
      if (!user || busy || next === away) return;
      mutate({ status: next ? "absent" : "online", previous: user.status });
    },
  };
}
