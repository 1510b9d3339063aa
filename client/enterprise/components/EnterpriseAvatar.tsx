import { accentColour } from "../../shared/palette";
import { safeImageAddress } from "../imageAddress";

/** An enterprise's picture, else its initials on its colour. */
export function EnterpriseAvatar({
  name,
  photo,
  color,
  size = 40,
}: {
  name?: string | null;
  photo?: string | null;
  color?: string | null;
  size?: number;
}) {
  const address = safeImageAddress(photo);
  const style = { width: size, height: size, fontSize: Math.round(size * 0.4) };
  if (address) return <img src={address} alt="" style={style} className="shrink-0 rounded-lg object-cover" />;
  return (
    <span aria-hidden style={{ ...style, backgroundColor: accentColour(color) }} className="flex shrink-0 items-center justify-center rounded-lg font-semibold text-white">
      {initials(name)}
    </span>
  );
}

/** Up to two initials of a name ("Zibo Demo" → "ZD"). */
export function initials(name: string | null | undefined): string {
  const words = (name ?? "").trim().split(/\s+/).filter(Boolean);
  const letters = words.length > 1 ? [words[0]!, words[words.length - 1]!].map((w) => [...w][0]) : [...(words[0] ?? "?")].slice(0, 2);
  return letters.join("").toUpperCase();
}
