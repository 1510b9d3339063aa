import { accentColour } from "../../shared/palette";
import { imageUrl, type Presence } from "../components/ChatAvatar";

const PRESENCE_CLASS: Record<Presence, string> = {
  online: "bg-emerald-500",
  absent: "bg-amber-400",
  offline: "bg-zinc-400",
};

interface PersonAvatarProps {
  name: string;
  picture?: string | null;
  colour?: string | null;
  letter?: string | null;
  size?: number;
  presence?: Presence | null;
  className?: string;
}

/**
 * A person's round picture, or their initial on their own colour (a palette name or a hex
 * colour, as the service sends it); pictures only from allowed addresses.
 */
export function PersonAvatar({ name, picture, colour, letter, size = 28, presence = null, className = "" }: PersonAvatarProps) {
  const safe = imageUrl(picture);
  return (
    <span className={`relative inline-flex shrink-0 ${className}`} style={{ width: size, height: size }}>
      {safe ? (
        <img src={safe} alt="" className="size-full rounded-full object-cover" />
      ) : (
        <span
          aria-hidden
          className="flex size-full items-center justify-center rounded-full font-semibold text-white"
          style={{ backgroundColor: accentColour(colour), fontSize: Math.max(10, Math.round(size * 0.42)) }}
        >
          {(letter || name || "?").charAt(0).toUpperCase()}
        </span>
      )}
      {presence && (
        <span data-presence={presence} className={`absolute -right-0.5 -bottom-0.5 size-2.5 rounded-full border-2 border-white dark:border-zinc-950 ${PRESENCE_CLASS[presence]}`} />
      )}
    </span>
  );
}
