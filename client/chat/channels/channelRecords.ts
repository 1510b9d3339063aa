/** Channel records of the work service as this client reads them. */

export interface ChannelSettings {
  only_admins_can_post: boolean;
  visibility: "public" | "private";
}

/** A channel's incoming webhook; `url` is whole only in the answer that made its secret. */
export interface ChatWebhook {
  id: number | string;
  url: string;
  url_masked?: boolean;
  active: boolean;
  name: string | null;
  created_at?: string;
  chat_id?: number | string;
  /** In the enterprise list: the channel it posts to. */
  chat?: { id: number | string; name?: string };
}
