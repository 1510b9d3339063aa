import { Hash } from "lucide-react";
import { accentColour } from "../../shared/palette";
import type { ChatSummary } from "../chatRecords";

/** Only images the service serves or the page made itself are loaded. */
export function imageUrl(value: unknown): string | null {
  if (typeof value !== "string" || value === "") return null;
  try {
    const url = new URL(value, window.location.href);
    return url.protocol === "https:" || url.protocol === "http:" || url.protocol === "blob:" ? url.href : null;
  } catch {
    return null;
  }
}

export type Presence = "online" | "absent" | "offline";

export function presenceOf(status: unknown): Presence {
  return status === "online" || status === "absent" ? status : "offline";
}

const PRESENCE_CLASS: Record<Presence, string> = {
  online: "bg-emerald-500",
  absent: "bg-amber-400",
  offline: "bg-zinc-400",
};

interface ChatAvatarProps {
  chat: ChatSummary;
  size?: number;
  /** Direct chats show the other person's presence. */
  presence?: Presence | null;
}

/** A chat's picture: the person of a direct chat, a channel's image or "#", an environment's emoji. */
export function ChatAvatar({ chat, size = 28, presence = null }: ChatAvatarProps) {
  const avatar = chat.avatar ?? {};
  const kind = avatar.kind ?? chat.kind;
  const colour = accentColour(avatar.color ?? undefined);
  const picture = kind === "direct" ? imageUrl(avatar.profile_picture ?? avatar.photo) : kind === "channel" ? imageUrl(avatar.photo) : null;
  const letter = (avatar.letter || chat.name?.charAt(0) || "?").toUpperCase();
  let content;
  if (picture) content = <img src={picture} alt="" className="size-full object-cover" />;
  else if (kind === "environment" && typeof avatar.photo === "string" && avatar.photo !== "" && !imageUrl(avatar.photo)) content = <span aria-hidden>{avatar.photo}</span>;
  else if (kind === "channel" || kind === "enterprise") content = <Hash className="size-1/2" aria-hidden />;
  else content = <span aria-hidden>{letter}</span>;

  return (
    <span className="relative inline-flex shrink-0" style={{ width: size, height: size }}>
      <span
        className={`flex size-full items-center justify-center overflow-hidden font-semibold text-white ${kind === "direct" ? "rounded-full" : "rounded-md"}`}
        style={{ backgroundColor: picture ? undefined : colour, fontSize: Math.max(10, Math.round(size * 0.42)) }}
      >
        {content}
      </span>
      {presence && (
        <span
          data-presence={presence}
          className={`absolute -right-0.5 -bottom-0.5 size-2.5 rounded-full border-2 border-white dark:border-zinc-950 ${PRESENCE_CLASS[presence]} ${chat.is_external ? "ring-1 ring-violet-500" : ""}`}
        />
      )}
    </span>
  );
}
