import { useState, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import {
  DEFAULT_TIME_ZONE,
  FIXED_SUMMARY_TIMES,
  isValidNotificationEmail,
  SUMMARY_INTERVALS,
  TASK_LIMITS,
  type NotificationPreferences,
  type PreferenceField,
  type Section,
} from "./preferencesRecord";
import { inQuietPeriod, minutesOfDay } from "./quietPeriod";
import { useInAppNotification } from "./useInAppNotification";
import { usePreferencesForm } from "./usePreferencesForm";

type Change = (section: Section, fields: Partial<NotificationPreferences>) => void;

const GROUPS: Array<{ id: string; section: Section; fields: PreferenceField[] }> = [
  { id: "summary", section: "summary", fields: ["summary_daily", "summary_weekly", "summary_overdue"] },
  { id: "work", section: "work", fields: ["work_shared_with_me", "work_assigned_to_me", "work_deadline_reached", "work_deadline_changed", "work_completed"] },
  { id: "collab", section: "collab", fields: ["collab_added_as_collaborator", "collab_details_changed", "collab_completed"] },
];
const INTERVAL_LABELS: Record<string, string> = {
  none: "Não repetir",
  "30": "A cada 30 minutos",
  "60": "A cada 1 hora",
  "180": "A cada 3 horas",
  "360": "A cada 6 horas",
};
const WEEK_DAYS = ["sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"];
const FALLBACK_ZONES = [DEFAULT_TIME_ZONE, "America/Manaus", "America/Recife", "America/New_York", "Europe/Lisbon", "Europe/London", "UTC"];

const inputClass = "rounded-md border border-zinc-300 bg-white px-2 py-1.5 text-sm dark:border-zinc-700 dark:bg-zinc-900";

function timeZones(current: string): string[] {
  const supported = (Intl as { supportedValuesOf?: (key: string) => string[] }).supportedValuesOf?.("timeZone") ?? FALLBACK_ZONES;
  return supported.includes(current) ? supported : [current, ...supported];
}

function Card({ title, description, children }: { title: string; description?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3 rounded-lg border border-zinc-200 p-4 dark:border-zinc-800">
      <div>
        <h2 className="text-base font-semibold">{title}</h2>
        {description && <p className="text-sm text-zinc-500">{description}</p>}
      </div>
      {children}
    </section>
  );
}

function Toggle({ label, checked, onChange, disabled }: { label: string; checked: boolean; onChange: (checked: boolean) => void; disabled?: boolean }) {
  return (
    <label className="flex cursor-pointer items-center justify-between gap-3 text-sm">
      <span>{label}</span>
      <input type="checkbox" role="switch" className="size-4 accent-violet-700" checked={checked} disabled={disabled} onChange={(e) => onChange(e.target.checked)} />
    </label>
  );
}

/** The profile's notifications tab: every change is saved at once, section by section. */
export default function NotificationPreferencesTab() {
  const { t } = useTranslation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const enterpriseUuid = enterprise?.uuid ?? null;
  const form = usePreferencesForm(enterpriseUuid, user?.email ?? null);

  if (form.error)
    return (
      <div role="alert" className="flex flex-col items-start gap-2 text-sm">
        <p>{t("preferences_load_error", { defaultValue: "Não foi possível carregar as preferências." })}</p>
        <button type="button" className={inputClass} onClick={form.retry}>
          {t("try_again", { defaultValue: "Tentar novamente" })}
        </button>
      </div>
    );
  if (!form.values || !enterpriseUuid) return <div aria-busy className="h-40 animate-pulse rounded-lg bg-zinc-100 dark:bg-zinc-900" />;
  const values = form.values;

  return (
    <div className="flex flex-col gap-4" data-testid="notification-preferences">
      <Card title={t("master_notifications", { defaultValue: "Master Notifications" })} description={t("master_notifications_description", { defaultValue: "Enable or disable all system notifications at once." })}>
        <Toggle label={t("master_notifications", { defaultValue: "Master Notifications" })} checked={values.master_notifications_enabled} onChange={(on) => form.change("master", { master_notifications_enabled: on })} />
        <InAppToggle enterpriseUuid={enterpriseUuid} />
      </Card>
      {values.master_notifications_enabled && (
        <>
          <GeneralSettings values={values} change={form.change} edit={form.edit} />
          <EmailGroups values={values} change={form.change} />
          <SummaryScheduling values={values} change={form.change} />
          <DoNotDisturb values={values} change={form.change} />
        </>
      )}
    </div>
  );
}

function InAppToggle({ enterpriseUuid }: { enterpriseUuid: string }) {
  const { t } = useTranslation();
  const inApp = useInAppNotification(enterpriseUuid);
  return <Toggle label={t("in_app_notifications", { defaultValue: "In-app notifications" })} checked={inApp.on} disabled={inApp.busy} onChange={() => void inApp.flip()} />;
}

function GeneralSettings({ values, change, edit }: { values: NotificationPreferences; change: Change; edit: (fields: Partial<NotificationPreferences>) => void }) {
  const { t } = useTranslation();
  const email = values.preferred_notification_email ?? "";
  const valid = email.trim() === "" || isValidNotificationEmail(email);
  return (
    <Card title={t("general_settings", { defaultValue: "General Settings" })}>
      <label className="flex flex-col gap-1 text-sm">
        <span>{t("notification_email", { defaultValue: "Notification Email" })}</span>
        <input
          type="email"
          className={inputClass}
          value={email}
          aria-invalid={!valid}
          onChange={(e) => {
            const next = e.target.value;
            if (next.trim() === "" || isValidNotificationEmail(next)) change("general", { preferred_notification_email: next });
            else edit({ preferred_notification_email: next });
          }}
        />
        {!valid && <span className="text-xs text-red-600">{t("enter_valid_email", { defaultValue: "Enter a valid email!" })}</span>}
      </label>
      <label className="flex flex-col gap-1 text-sm">
        <span>{t("email_item_limit", { defaultValue: "Email item limit" })}</span>
        <select className={inputClass} value={values.email_task_limit} onChange={(e) => change("general", { email_task_limit: Number(e.target.value) })}>
          {TASK_LIMITS.map((limit) => (
            <option key={limit} value={limit}>
              {limit} {t("items", { defaultValue: "Items" })}
            </option>
          ))}
        </select>
      </label>
    </Card>
  );
}

function EmailGroups({ values, change }: { values: NotificationPreferences; change: Change }) {
  const { t } = useTranslation();
  const label = (field: string) => t(`pref_${field}`, { defaultValue: field.replace(/_/g, " ") });
  return (
    <Card title={t("email_notifications", { defaultValue: "Email notifications" })}>
      {GROUPS.map((group) => {
        const all = group.fields.every((field) => values[field] === true);
        return (
          <fieldset key={group.id} className="flex flex-col gap-2">
            <legend className="mb-1 flex w-full items-center justify-between text-sm font-medium">
              <span>{t(`pref_group_${group.id}`, { defaultValue: group.id })}</span>
              <label className="flex items-center gap-1 text-xs font-normal">
                <input
                  type="checkbox"
                  checked={all}
                  aria-label={t("select_all", { defaultValue: "Select all" })}
                  onChange={(e) => change(group.section, Object.fromEntries(group.fields.map((field) => [field, e.target.checked])))}
                />
                {t("select_all", { defaultValue: "Select all" })}
              </label>
            </legend>
            {group.fields.map((field) => (
              <Toggle key={field} label={label(field)} checked={values[field] === true} onChange={(on) => change(group.section, { [field]: on })} />
            ))}
          </fieldset>
        );
      })}
    </Card>
  );
}

function SummaryScheduling({ values, change }: { values: NotificationPreferences; change: Change }) {
  const { t } = useTranslation();
  const [time, setTime] = useState("");
  const customTimes = values.summary_times ?? [];
  const complete = minutesOfDay(time) !== null;
  const reserved = FIXED_SUMMARY_TIMES.find((fixed) => values[fixed.field] && fixed.time === time);
  const quiet = values.dnd_enabled && complete && inQuietPeriod(values.dnd_start, values.dnd_end, time);

  const add = () => {
    if (!complete || reserved || customTimes.includes(time)) return;
    change("summary", { summary_times: [...customTimes, time].sort() });
    setTime("");
  };

  return (
    <Card title={t("summary_scheduling", { defaultValue: "Summary scheduling" })}>
      <label className="flex flex-col gap-1 text-sm">
        <span>{t("recurring_updates", { defaultValue: "Recurring updates" })}</span>
        <select
          className={inputClass}
          value={values.summary_interval ?? "none"}
          onChange={(e) => change("summary", { summary_interval: e.target.value === "none" ? null : Number(e.target.value) })}
        >
          {SUMMARY_INTERVALS.map((minutes) => {
            const key = minutes === null ? "none" : String(minutes);
            return (
              <option key={key} value={key}>
                {INTERVAL_LABELS[key]}
              </option>
            );
          })}
        </select>
      </label>
      <div className="flex flex-col gap-2">
        <span className="text-sm font-medium">{t("fixed_times", { defaultValue: "Fixed times" })}</span>
        {FIXED_SUMMARY_TIMES.map((fixed) => (
          <Toggle
            key={fixed.field}
            label={t(fixed.label, { defaultValue: fixed.label })}
            checked={values[fixed.field]}
            onChange={(on) =>
              change("summary", on ? { [fixed.field]: true, summary_times: customTimes.filter((c) => c !== fixed.time) } : { [fixed.field]: false })
            }
          />
        ))}
      </div>
      <div className="flex flex-col gap-2 text-sm">
        <span className="font-medium">{t("custom_times", { defaultValue: "Custom times" })}</span>
        <div className="flex gap-2">
          <input
            type="time"
            aria-label={t("custom_times", { defaultValue: "Custom times" })}
            className={inputClass}
            value={time}
            onChange={(e) => setTime(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Enter") {
                e.preventDefault();
                add();
              }
            }}
          />
          <button type="button" className={inputClass} disabled={!complete || Boolean(reserved) || customTimes.includes(time)} onClick={add}>
            {t("add_time", { defaultValue: "Add time" })}
          </button>
        </div>
        {reserved && <p className="text-xs text-amber-700">{t("time_already_set", { defaultValue: "This time is already set in {{label}}.", label: t(reserved.label, { defaultValue: reserved.label }) })}</p>}
        {quiet && (
          <p className="text-xs text-amber-700">
            {t("time_within_dnd", { defaultValue: "This time is within the Do Not Disturb period ({{start}} – {{end}})", start: values.dnd_start, end: values.dnd_end })}
          </p>
        )}
        {customTimes.length > 0 && (
          <ul className="flex flex-wrap gap-2">
            {customTimes.map((custom) => (
              <li key={custom} className="flex items-center gap-1 rounded-full bg-zinc-100 px-2 py-0.5 text-xs dark:bg-zinc-800">
                {custom}
                <button type="button" aria-label={t("remove_time", { defaultValue: "Remove {{time}}", time: custom })} onClick={() => change("summary", { summary_times: customTimes.filter((c) => c !== custom) })}>
                  ×
                </button>
              </li>
            ))}
          </ul>
        )}
      </div>
    </Card>
  );
}

function DoNotDisturb({ values, change }: { values: NotificationPreferences; change: Change }) {
  const { t } = useTranslation();
  const days = values.dnd_days ?? [];
  const summaryTimes = [
    ...FIXED_SUMMARY_TIMES.filter((fixed) => values[fixed.field]).map((fixed) => ({ time: fixed.time, label: t(fixed.label, { defaultValue: fixed.label }) })),
    ...(values.summary_times ?? []).map((time) => ({ time, label: time })),
  ];
  const inside = values.dnd_enabled ? summaryTimes.filter((s) => inQuietPeriod(values.dnd_start, values.dnd_end, s.time)) : [];
  const noPeriod = values.dnd_start !== null && values.dnd_start === values.dnd_end;

  return (
    <Card title={t("do_not_disturb", { defaultValue: "Do Not Disturb" })}>
      <Toggle label={t("enable_dnd", { defaultValue: "Enable Do Not Disturb mode" })} checked={values.dnd_enabled} onChange={(on) => change("dnd", { dnd_enabled: on })} />
      {values.dnd_enabled && (
        <>
          <div className="flex flex-wrap gap-4">
            <label className="flex flex-col gap-1 text-sm">
              <span>{t("start_time", { defaultValue: "Start time" })}</span>
              <input type="time" className={inputClass} value={values.dnd_start ?? ""} onChange={(e) => minutesOfDay(e.target.value) !== null && change("dnd", { dnd_start: e.target.value })} />
            </label>
            <label className="flex flex-col gap-1 text-sm">
              <span>{t("end_time", { defaultValue: "End time" })}</span>
              <input type="time" className={inputClass} value={values.dnd_end ?? ""} onChange={(e) => minutesOfDay(e.target.value) !== null && change("dnd", { dnd_end: e.target.value })} />
            </label>
            <label className="flex flex-col gap-1 text-sm">
              <span>{t("time_zone", { defaultValue: "Time zone" })}</span>
              <select className={inputClass} value={values.time_zone} onChange={(e) => change("dnd", { time_zone: e.target.value })}>
                {timeZones(values.time_zone).map((zone) => (
                  <option key={zone} value={zone}>
                    {zone}
                  </option>
                ))}
              </select>
            </label>
          </div>
          <p className="text-xs text-zinc-500" data-testid="dnd-rule">
            {noPeriod
              ? t("dnd_equal_times", { defaultValue: "Start and end are the same time: there is no quiet period." })
              : t("dnd_rule", { defaultValue: "Quiet from the start time up to, not including, the end time; an end before the start crosses midnight. Equal times mean no quiet period." })}
          </p>
          <fieldset className="flex flex-col gap-1 text-sm">
            <legend>{t("days_of_week", { defaultValue: "Days of the week" })}</legend>
            <div className="flex flex-wrap gap-1">
              {WEEK_DAYS.map((day, index) => {
                const value = String(index);
                const chosen = days.includes(value);
                return (
                  <button
                    key={day}
                    type="button"
                    aria-pressed={chosen}
                    onClick={() => change("dnd", { dnd_days: chosen ? days.filter((d) => d !== value) : [...days, value].sort() })}
                    className={`rounded-md border px-2 py-1 text-xs ${chosen ? "border-brand bg-violet-100 text-brand dark:bg-violet-950 dark:text-violet-200" : "border-zinc-300 dark:border-zinc-700"}`}
                  >
                    {t(`weekday_${day}`, { defaultValue: day })}
                  </button>
                );
              })}
            </div>
          </fieldset>
          {inside.length > 0 && (
            <p className="text-xs text-amber-700">
              {t("summary_times_within_dnd", { defaultValue: "Summary times within do not disturb period: {{times}}", times: inside.map((s) => s.label).join(", ") })}
            </p>
          )}
        </>
      )}
    </Card>
  );
}
