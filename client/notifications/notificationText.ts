import type { TFunction } from "i18next";
import { numericDateTime } from "../shared/dateLabels";
import { NAMED_PALETTE } from "../shared/palette";
import { isInvitation, notificationKind } from "./notificationTarget";
import type { NotificationRecord } from "./records";

const KIND_PALETTE: Record<string, string> = {
  chat: "laranja",
  chat_mention: "laranja",
  enterprise: "azul",
  environment: "lima",
  card: "verde-agua",
  message_received: "azul",
  responsable_card: "roxo",
  card_mention: "roxo",
  comment_mention: "roxo",
  note_mention: "roxo",
  recurrent_card: "verde",
  promoted: "verde",
  trash_restored: "vermelho",
  deadline_reached: "rosa",
  card_updated: "violeta",
  role_changed: "slate",
  enterprise_invite: "cau",
};

/** Background and text colours of a kind (light variant); unknown kinds are grey. */
export function kindColours(notification: NotificationRecord): { background: string; color: string } {
  const entry = NAMED_PALETTE.find((p) => p.name === KIND_PALETTE[notificationKind(notification)]);
  return entry ? { background: entry.light.bg, color: entry.light.text } : { background: "#f1f5f9", color: "#64748b" };
}

/** Title and message in the interface language, falling back to the service's own texts. */
export function notificationTexts(notification: NotificationRecord, t: TFunction): { title: string; message: string } {
  const { context } = notification;
  if (isInvitation(notification)) {
    return {
      title: t("notifications.enterprise_invite.title", { defaultValue: "Convite de empresa" }),
      message: t("notifications.enterprise_invite.message", {
        defaultValue: context.message ?? "",
        name: context.enterprise_name ?? context.name ?? "Empresa",
        sender: context.sender_name ?? "Alguém",
      }),
    };
  }
  const kind = notificationKind(notification);
  return {
    title: t(`notifications.${kind}.title`, { defaultValue: context.title ?? context.name ?? "Notificação" }),
    message: t(`notifications.${kind}.message`, {
      defaultValue: context.message ?? "",
      name: context.name ?? "",
      local: context.local?.name ?? "",
    }),
  };
}

/** "dd/MM/yyyy HH:mm" ("MM/dd/yyyy HH:mm" in English) in local time; the service writes UTC times in ISO 8601. */
export function notificationDate(value: string | undefined, language: string | undefined): string {
  if (!value) return "";
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? "" : numericDateTime(date, language);
}

/** Newest first. */
export function newestFirst(list: readonly NotificationRecord[]): NotificationRecord[] {
  return [...list].sort((a, b) => (b.created_at ?? "").localeCompare(a.created_at ?? "") || b.id - a.id);
}

export const countLabel = (count: number) => (count > 99 ? "99+" : String(count));
