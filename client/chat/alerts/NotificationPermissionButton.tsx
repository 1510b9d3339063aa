import { BellOff } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { isDesktop } from "../../core/desktop/desktop";

const BLOCKED_MESSAGE = "Notificações bloqueadas! Clique no ícone de cadeado (🔒) na barra de endereço do navegador para ativá-las.";

/** A browser without the web notification interface has nothing to ask for. */
function currentPermission(): NotificationPermission {
  return typeof Notification === "undefined" ? "granted" : Notification.permission;
}

/**
 * In a browser that may not notify yet, a button that asks for the permission. The user may
 * change it in the browser's own settings, so it is read again whenever the window comes back.
 */
export function NotificationPermissionButton() {
  const { t } = useTranslation();
  const [permission, setPermission] = useState(currentPermission);

  useEffect(() => {
    const reread = () => setPermission(currentPermission());
    window.addEventListener("focus", reread);
    return () => window.removeEventListener("focus", reread);
  }, []);

  if (isDesktop() || permission === "granted") return null;

  const ask = async () => {
    try {
      const answer = await Notification.requestPermission();
      setPermission(answer);
      if (answer === "denied") toast.error(BLOCKED_MESSAGE);
    } catch (failure) {
      console.error("[Browser Notification] Erro ao solicitar permissão:", failure);
    }
  };

  return (
    <button
      type="button"
      onClick={() => void ask()}
      data-testid="notification-permission-button"
      aria-label={t("enable_notifications")}
      title={t("enable_notifications")}
      className="rounded-md p-1 text-red-600 hover:bg-red-50 dark:hover:bg-red-950"
    >
      <BellOff className="size-4" aria-hidden />
    </button>
  );
}
