/** The chat records of the work service as this client reads them (every field may be missing). */

export type ChatKind = "channel" | "direct" | "environment" | "enterprise";

export interface ChatPerson {
  id?: number | string;
  name?: string;
  email?: string;
  photo?: string | null;
  profile_picture?: string | null;
  status?: string;
  /** The person's own colour; `color_icon_enterprise` holds the one chosen in this enterprise. */
  color?: string | null;
  color_icon_enterprise?: { color?: string; letter?: string } | null;
}

export interface ChatMessageRecord {
  id?: number | string;
  sent_at?: string | null;
  author?: ChatPerson | null;
  content?: { text?: string | null } | null;
  [field: string]: unknown;
}

export interface ChatAvatar {
  kind?: string;
  profile_picture?: string | null;
  photo?: string | null;
  color?: string | null;
  letter?: string | null;
}

export interface PartnerEnterprise {
  name?: string;
  photo?: string | null;
  color?: string | null;
}

export interface ChatSummary {
  id: number | string;
  kind?: ChatKind | string;
  name?: string;
  description?: string | null;
  unread_messages?: number;
  last_message?: ChatMessageRecord | null;
  ws_channel?: { name?: string } | null;
  avatar?: ChatAvatar | null;
  is_favorite?: boolean;
  status?: string;
  members_count?: number;
  is_shared?: boolean;
  enterprises?: unknown[];
  is_external?: boolean;
  external_with?: PartnerEnterprise | null;
  origin_enterprise?: PartnerEnterprise | null;
  is_blocked?: boolean;
  /** The enterprise the chat belongs to (not every service sends it). */
  enterprise_id?: number;
  enterprise_uuid?: string;
  /** The other person of a direct chat: people are told apart by id, never by name. */
  user?: ChatPerson | null;
  [field: string]: unknown;
}

export interface ChatParticipant {
  user?: ChatPerson | null;
  role?: "owner" | "admin" | "member" | string;
  color?: string;
  letter?: string;
  origin_enterprise?: PartnerEnterprise | null;
  is_external?: boolean;
  status?: string;
}

export interface ChatDetail extends ChatSummary {
  participants?: Array<ChatParticipant | null>;
  settings?: { only_admins_can_post?: boolean; visibility?: "public" | "private" | string } | null;
}

/** The sidebar arrangement: the client reads and writes `sort` and keeps every other member. */
export interface ChatsStyle {
  sort?: Record<string, Record<string, number>>;
  [member: string]: unknown;
}

export interface ChatListResponse {
  favorites?: ChatSummary[] | { directs?: ChatSummary[]; environments?: ChatSummary[]; channel?: ChatSummary[] };
  channel?: ChatSummary[];
  environments?: ChatSummary[];
  directs?: ChatSummary[];
  connections?: ChatSummary[];
  total_unread_messages?: number;
  chats_style?: ChatsStyle;
}

export type TypingUser = { id: number | string; name: string };
