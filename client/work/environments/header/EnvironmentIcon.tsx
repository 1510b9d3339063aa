import type { Environment } from "../environmentRecords";
import { isHexColour } from "../palette";

/** An environment's icon: its emoji, else a dot of its colour, else a black dot. */
export function EnvironmentIcon({ environment, size = 16 }: { environment: Pick<Environment, "photo" | "color">; size?: number }) {
  const emoji = typeof environment.photo === "string" ? environment.photo.trim() : "";
  if (emoji) {
    return (
      <span aria-hidden className="inline-flex shrink-0 items-center justify-center leading-none" style={{ width: size, height: size, fontSize: size * 0.9 }}>
        {emoji}
      </span>
    );
  }
  const colour = typeof environment.color === "string" && isHexColour(environment.color) ? environment.color : "#000000";
  return <span aria-hidden className="inline-block shrink-0 rounded-full" style={{ width: size * 0.6, height: size * 0.6, backgroundColor: colour }} />;
}
