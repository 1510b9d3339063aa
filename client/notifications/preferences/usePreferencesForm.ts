import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { notificationKeys, preferencesService } from "../notificationService";
import { preferencesQuery } from "./preferencesQuery";
import { formValues, sectionPayload, type NotificationPreferences, type Section } from "./preferencesRecord";
import { createSaveQueues, type SaveQueues } from "./saveQueue";

type Payload = Partial<NotificationPreferences>;

/**
 * The preferences form of one enterprise, saved as the user changes it: one queue per enterprise
 * and section, and every payload names the enterprise it was made for, so a save still running or
 * waiting when the user switches enterprise lands where it was meant to.
 */
export function usePreferencesForm(enterpriseUuid: string | null, userEmail: string | null) {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const record = useQuery(preferencesQuery(enterpriseUuid));
  const [form, setForm] = useState<{ enterpriseUuid: string; values: NotificationPreferences } | null>(null);
  const formRef = useRef(form);
  formRef.current = form;

  // The form is filled once per enterprise, when its record first arrives.
  useEffect(() => {
    if (enterpriseUuid && record.data !== undefined && form?.enterpriseUuid !== enterpriseUuid)
      setForm({ enterpriseUuid, values: formValues(record.data, userEmail) });
  }, [enterpriseUuid, record.data, form?.enterpriseUuid, userEmail]);

  const queues = useRef<SaveQueues<Section, Payload> | null>(null);
  const queuesOf = useCallback(() => {
    queues.current ??= createSaveQueues<Section, Payload>((save) => preferencesService.save(save.enterpriseUuid, save.payload), {
      onSaved: (save) =>
        queryClient.setQueryData<NotificationPreferences | null>(notificationKeys.preferences(save.enterpriseUuid), (old) => (old ? { ...old, ...save.payload } : old)),
      onError: () => toast.error(t("preferences_update_error", { defaultValue: "Error updating preferences" })),
    });
    return queues.current;
  }, [queryClient, t]);

  /** Applies the change to the form and saves the section's full payload. */
  const change = useCallback(
    (section: Section, fields: Payload) => {
      const current = formRef.current;
      if (!current) return;
      const values = { ...current.values, ...fields };
      const next = { enterpriseUuid: current.enterpriseUuid, values };
      formRef.current = next;
      setForm(next);
      queuesOf().enqueue(section, { enterpriseUuid: current.enterpriseUuid, payload: sectionPayload(section, values) });
    },
    [queuesOf],
  );

  /** Changes the form without saving (a field still being typed). */
  const edit = useCallback((fields: Payload) => {
    const current = formRef.current;
    if (!current) return;
    const next = { ...current, values: { ...current.values, ...fields } };
    formRef.current = next;
    setForm(next);
  }, []);

  const ready = form !== null && form.enterpriseUuid === enterpriseUuid;
  return {
    values: ready ? form.values : null,
    loading: record.isPending,
    error: record.isError,
    retry: () => void record.refetch(),
    change,
    edit,
  };
}
