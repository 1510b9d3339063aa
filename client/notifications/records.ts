/** A notification as the work service lists it; every field but `id` may be missing. */
export interface NotificationContext {
  type?: string;
  title?: string;
  message?: string;
  name?: string;
  local?: { name?: string };
  route?: string;
  enterprise_name?: string;
  sender_name?: string;
}

export interface NotificationRecord {
  id: number;
  notification_type?: string;
  context: NotificationContext;
  verified: boolean;
  archived: boolean;
  created_at?: string;
  card?: { uuid?: string; id?: number | string; title?: string };
  card_id?: number | string | null;
  environment_id?: number | null;
  environment?: { uuid?: string };
  chat_id?: number | string | null;
  enterprise_id?: number | null;
  is_invite?: boolean;
}

export interface NotificationPage {
  items: NotificationRecord[];
  total: number;
  /** Unread notifications in the inbox, as the service counts them. */
  unread: number;
}

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const id = (value: unknown): number | string | undefined =>
  typeof value === "number" || (typeof value === "string" && value !== "") ? value : undefined;
const object = (value: unknown): Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

/** A list entry with every field type-checked; entries without a numeric id are dropped. */
export function readNotification(value: unknown): NotificationRecord | null {
  const raw = object(value);
  if (typeof raw.id !== "number") return null;
  const context = object(raw.context);
  const local = object(context.local);
  const card = object(raw.card);
  const environment = object(raw.environment);
  return {
    id: raw.id,
    notification_type: text(raw.notification_type),
    context: {
      type: text(context.type),
      title: text(context.title),
      message: text(context.message),
      name: text(context.name),
      local: text(local.name) !== undefined ? { name: text(local.name) } : undefined,
      route: text(context.route),
      enterprise_name: text(context.enterprise_name),
      sender_name: text(context.sender_name),
    },
    verified: raw.verified === true,
    archived: raw.archived === true,
    created_at: text(raw.created_at),
    card: Object.keys(card).length ? { uuid: text(card.uuid), id: id(card.id), title: text(card.title) } : undefined,
    card_id: id(raw.card_id),
    environment_id: typeof raw.environment_id === "number" ? raw.environment_id : undefined,
    environment: text(environment.uuid) ? { uuid: text(environment.uuid) } : undefined,
    chat_id: id(raw.chat_id),
    enterprise_id: typeof raw.enterprise_id === "number" ? raw.enterprise_id : undefined,
    is_invite: raw.is_invite === true,
  };
}

/** The page inside `data` of GET notifications. */
export function readNotificationPage(body: unknown): NotificationPage {
  const page = object(object(body).data);
  const list = Array.isArray(page.data) ? page.data : [];
  const items = list.map(readNotification).filter((n): n is NotificationRecord => n !== null);
  const count = (value: unknown, fallback: number) => (typeof value === "number" && value >= 0 ? value : fallback);
  return { items, total: count(page.total, items.length), unread: count(page.unread, items.filter((n) => !n.verified).length) };
}
