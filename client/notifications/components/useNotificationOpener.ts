import { useCallback } from "react";
import { useNavigate, useSearchParams } from "react-router";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useEnterpriseSwitcher } from "../../core/session/useEnterpriseSwitcher";
import { useNotificationCentre } from "../NotificationCentreProvider";
import { notificationTarget } from "../notificationTarget";
import type { NotificationRecord } from "../records";

const CARD_PANEL_PARAMS = ["open_subtask", "tab", "relation_view", "relation_from_title"];

/** Opens a notification through the router (never as a full address) and marks it read. */
export function useNotificationOpener(afterOpen?: () => void) {
  const navigate = useNavigate();
  const [, setParams] = useSearchParams();
  const { enterprise } = useEnterpriseContext();
  const { enterprises } = useEnterpriseSwitcher();
  const { markOpened } = useNotificationCentre();

  return useCallback(
    (notification: NotificationRecord) => {
      const target = notificationTarget(notification, {
        active: enterprise?.uuid ?? null,
        memberships: enterprises.flatMap((e) => (typeof e.id === "number" && e.uuid ? [{ id: e.id, uuid: e.uuid }] : [])),
      });
      if (!notification.verified) markOpened(notification.id);
      if (target?.kind === "path") navigate(target.path);
      if (target?.kind === "card")
        setParams(
          (current) => {
            const next = new URLSearchParams(current);
            next.set("open_task", target.card);
            for (const name of CARD_PANEL_PARAMS) next.delete(name);
            return next;
          },
          { replace: true },
        );
      afterOpen?.();
    },
    [afterOpen, enterprise?.uuid, enterprises, markOpened, navigate, setParams],
  );
}
