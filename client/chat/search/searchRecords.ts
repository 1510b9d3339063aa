/** The answers of GET /chats/search as this client reads them. */

export interface MessageHit {
  id: number | string;
  chat_id?: number | string;
  message?: string | null;
  content?: { text?: string | null } | string | null;
  sender?: { name?: string | null; photo?: string | null } | null;
  created_at?: string | null;
}

export interface ChatHitSummary {
  chat_id: number | string;
  chat_name?: string | null;
  chat_type?: string | null;
  messages_count?: number;
}

export interface SearchPage<T> {
  data: T[];
  current_page: number;
  last_page: number;
  total: number;
}
