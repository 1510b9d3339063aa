import { LoaderCircle, Sparkles } from "lucide-react";
import { isDesktop } from "../desktop/desktop";
import type { UpdateStatus } from "./updateFlow";
import { useDesktopUpdate } from "./useDesktopUpdate";

export interface UpdateBannerProps {
  status: UpdateStatus;
  version: string | null;
  isCritical: boolean;
  onApply: () => void;
}

/** Background by state: critical, installing, ready. */
export function bannerBackground(status: UpdateStatus, isCritical: boolean): string {
  if (isCritical) return "bg-red-800";
  return status === "installing" ? "bg-violet-900" : "bg-violet-600";
}

/** The strip above every page while an update is ready or being installed. Texts are fixed Portuguese. */
export function UpdateBanner({ status, version, isCritical, onApply }: UpdateBannerProps) {
  if (status !== "ready" && status !== "installing") return null;
  return (
    <div
      role="status"
      aria-live="polite"
      data-update-status={status}
      className={`sticky top-0 z-50 flex w-full items-center justify-center gap-2 px-4 py-1.5 text-center text-xs text-white shadow-md ${bannerBackground(status, isCritical)}`}
    >
      {status === "ready" ? (
        <>
          <Sparkles aria-hidden className="size-3.5 shrink-0" />
          <span>{`Nova versão ${version ?? ""} pronta para instalar.`}</span>
          <button
            type="button"
            onClick={onApply}
            className="ml-2 rounded bg-white/90 px-2 py-0.5 text-xs font-medium text-violet-900 hover:bg-white focus-visible:outline-2 focus-visible:outline-white"
          >
            Aplicar e reiniciar
          </button>
        </>
      ) : (
        <>
          <LoaderCircle aria-hidden className="size-3.5 shrink-0 animate-spin" />
          {isCritical ? (
            <span>
              <strong>Atualização obrigatória</strong> — aplicando, o app vai reiniciar…
            </span>
          ) : (
            <span>Aplicando atualização, o app vai reiniciar…</span>
          )}
        </>
      )}
    </div>
  );
}

/** The owner of the page's update state and its banner, mounted once in the frame. */
export function DesktopUpdate() {
  if (!isDesktop()) return null;
  return <DesktopUpdateInShell />;
}

function DesktopUpdateInShell() {
  const update = useDesktopUpdate();
  return <UpdateBanner status={update.status} version={update.version} isCritical={update.isCritical} onApply={() => void update.apply()} />;
}
