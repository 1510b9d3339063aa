/** The notification preferences of one enterprise, as GET and POST /notification-preferences carry them. */
export interface NotificationPreferences {
  master_notifications_enabled: boolean;
  preferred_notification_email: string | null;
  email_task_limit: number;
  work_shared_with_me: boolean;
  work_assigned_to_me: boolean;
  work_deadline_reached: boolean;
  work_deadline_changed: boolean;
  work_completed: boolean;
  collab_added_as_collaborator: boolean;
  collab_details_changed: boolean;
  collab_completed: boolean;
  summary_daily: boolean;
  summary_weekly: boolean;
  summary_overdue: boolean;
  summary_interval: number | null;
  summary_morning: boolean;
  summary_afternoon: boolean;
  summary_evening: boolean;
  summary_times: string[] | null;
  dnd_enabled: boolean;
  dnd_start: string | null;
  dnd_end: string | null;
  dnd_days: string[] | null;
  time_zone: string;
  in_app_notification: boolean;
}

export type PreferenceField = keyof NotificationPreferences;

/** The fields saved together; each section has its own save queue. */
export const SECTIONS = {
  general: ["preferred_notification_email", "email_task_limit"],
  summary: ["summary_interval", "summary_daily", "summary_weekly", "summary_overdue", "summary_morning", "summary_afternoon", "summary_evening", "summary_times"],
  work: ["work_shared_with_me", "work_assigned_to_me", "work_deadline_reached", "work_deadline_changed", "work_completed"],
  collab: ["collab_added_as_collaborator", "collab_details_changed", "collab_completed"],
  dnd: ["dnd_enabled", "dnd_start", "dnd_end", "dnd_days", "time_zone"],
  master: ["master_notifications_enabled"],
} as const satisfies Record<string, readonly PreferenceField[]>;

export type Section = keyof typeof SECTIONS;

export const TASK_LIMITS = [5, 10, 25, 50] as const;
export const SUMMARY_INTERVALS = [null, 30, 60, 180, 360] as const;
export const FIXED_SUMMARY_TIMES = [
  { field: "summary_morning", time: "06:00", label: "pref_summary_morning" },
  { field: "summary_afternoon", time: "12:00", label: "pref_summary_afternoon" },
  { field: "summary_evening", time: "18:00", label: "pref_summary_evening" },
] as const;

export const DEFAULT_TIME_ZONE = "America/Sao_Paulo";

/** The form's values: the record with the defaults the page starts from. */
export function formValues(record: Partial<NotificationPreferences> | null, userEmail: string | null): NotificationPreferences {
  const flag = (value: unknown, fallback: boolean) => (typeof value === "boolean" ? value : fallback);
  const times = (value: unknown) => (Array.isArray(value) ? value.filter((t): t is string => typeof t === "string") : null);
  const r = record ?? {};
  const interval = typeof r.summary_interval === "number" && r.summary_interval > 0 ? r.summary_interval : null;
  return {
    master_notifications_enabled: flag(r.master_notifications_enabled, true),
    preferred_notification_email: typeof r.preferred_notification_email === "string" ? r.preferred_notification_email : userEmail,
    email_task_limit: TASK_LIMITS.includes(r.email_task_limit as (typeof TASK_LIMITS)[number]) ? (r.email_task_limit as number) : 5,
    work_shared_with_me: flag(r.work_shared_with_me, false),
    work_assigned_to_me: flag(r.work_assigned_to_me, false),
    work_deadline_reached: flag(r.work_deadline_reached, false),
    work_deadline_changed: flag(r.work_deadline_changed, false),
    work_completed: flag(r.work_completed, false),
    collab_added_as_collaborator: flag(r.collab_added_as_collaborator, false),
    collab_details_changed: flag(r.collab_details_changed, false),
    collab_completed: flag(r.collab_completed, false),
    summary_daily: flag(r.summary_daily, false),
    summary_weekly: flag(r.summary_weekly, false),
    summary_overdue: flag(r.summary_overdue, false),
    summary_interval: interval,
    summary_morning: flag(r.summary_morning, false),
    summary_afternoon: flag(r.summary_afternoon, false),
    summary_evening: flag(r.summary_evening, false),
    summary_times: times(r.summary_times),
    dnd_enabled: flag(r.dnd_enabled, false),
    dnd_start: typeof r.dnd_start === "string" ? r.dnd_start : null,
    dnd_end: typeof r.dnd_end === "string" ? r.dnd_end : null,
    dnd_days: times(r.dnd_days),
    time_zone: typeof r.time_zone === "string" && r.time_zone ? r.time_zone : DEFAULT_TIME_ZONE,
    in_app_notification: flag(r.in_app_notification, true),
  };
}

/** The full payload of a section, from the form's values. */
export function sectionPayload(section: Section, values: NotificationPreferences): Partial<NotificationPreferences> {
  const payload: Partial<Record<PreferenceField, unknown>> = {};
  for (const field of SECTIONS[section]) payload[field] = values[field];
  if (section === "general") {
    const email = values.preferred_notification_email?.trim();
    payload.preferred_notification_email = email ? email : null;
  }
  if (section === "summary" && !values.summary_times?.length) payload.summary_times = null;
  if (section === "dnd" && !values.dnd_days?.length) payload.dnd_days = null;
  return payload as Partial<NotificationPreferences>;
}

/** One at sign with text before and after, and a dot in the part after it. */
export function isValidNotificationEmail(value: string): boolean {
  return /^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(value.trim());
}
