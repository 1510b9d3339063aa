// Reads the service's outbox of e-mails.
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";

export interface OutboxMail {
  id: number;
  file: string;
  kind: "email_verification" | "password_reset" | "enterprise_invitation" | "connection_invitation";
  to: string;
  subject: string;
  text: string;
  data: { code?: string; token?: string; link?: string; invitation_uuid?: string; connection_invite_uuid?: string };
}

export function outboxMails(outboxDir: string): OutboxMail[] {
  const index = join(outboxDir, "index.jsonl");
  if (!existsSync(index)) return [];
  return readFileSync(index, "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as OutboxMail);
}

export function latestMail(outboxDir: string, to: string, kind: OutboxMail["kind"]): OutboxMail {
  const mail = outboxMails(outboxDir)
    .filter((m) => m.to.toLowerCase() === to.toLowerCase() && m.kind === kind)
    .at(-1);
  if (!mail) throw new Error(`no ${kind} e-mail for ${to}`);
  return mail;
}
