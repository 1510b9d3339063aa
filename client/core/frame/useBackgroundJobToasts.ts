import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { toast } from "sonner";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { useNotificationUser } from "../holders/NotificationUserProvider";
import { useEnterpriseEvents } from "../realtime/hooks";
import { backgroundJobToast, type JobKind } from "./backgroundJobs";

function showJobToast(kind: JobKind, payload: unknown): boolean {
  const shown = backgroundJobToast(kind, payload);
  if (!shown) return false;
  if (shown.type === "success") toast.success(shown.title);
  else toast.error(shown.title, { description: shown.description });
  return true;
}

/** Spreadsheet jobs finish in the background; the main frame tells the user wherever they are. */
export function useBackgroundJobToasts(): void {
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const enterpriseId = enterprise?.id;

  useEnterpriseEvents(enterpriseId, {
    "spreadsheet.import.updated": (payload) => {
      if (showJobToast("import", payload) && (payload as { status?: unknown }).status === "done") {
        void queryClient.invalidateQueries({ queryKey: ["folders"] });
      }
      void queryClient.invalidateQueries({ queryKey: ["spreadsheet-jobs", enterpriseId] });
    },
    "spreadsheet.export.updated": (payload) => {
      showJobToast("export", payload);
      void queryClient.invalidateQueries({ queryKey: ["export-jobs", enterpriseId] });
    },
  });

  // A new notification makes every cached notification list stale.
  const { notification } = useNotificationUser();
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    if (notification) void queryClient.invalidateQueries({ queryKey: ["notifications"] });
  }, [notification, queryClient]);
}
