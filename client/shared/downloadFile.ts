import { toast } from "sonner";
import { isDesktop, onDownloadEnd } from "../core/desktop/desktop";

/**
 * Saves a file the page can fetch (the service's attachments, local files) under its own name:
 * the bytes are fetched and handed to the browser as a download, which the desktop app saves
 * where the user chooses. Progress and failure are told in toasts.
 */
export async function downloadFile(url: string, name: string | null | undefined): Promise<boolean> {
  const label = name && name.trim() !== "" ? name : "arquivo";
  const id = toast.loading(`Baixando ${label}…`);
  try {
    const response = await fetch(url, { credentials: "omit" });
    if (!response.ok) throw new Error(`status ${response.status}`);
    const blob = await response.blob();
    const address = URL.createObjectURL(blob);
    // In the desktop app the shell asks where to save and says how it ended.
    if (isDesktop())
      await onDownloadEnd(label, (end) => {
        if (end.outcome === "saved") toast.success(`Download de ${label} concluído`, { id });
        else if (end.outcome === "failed") toast.error(`Erro ao baixar ${label}`, { id });
        else toast.dismiss(id);
      });
    const link = document.createElement("a");
    link.href = address;
    link.download = label;
    link.rel = "noopener";
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download has its own copy by the time a minute has passed.
    setTimeout(() => URL.revokeObjectURL(address), 60_000);
    if (!isDesktop()) toast.success(`Download de ${label} concluído`, { id });
    return true;
  } catch {
    toast.error(`Erro ao baixar ${label}`, { id });
    return false;
  }
}
