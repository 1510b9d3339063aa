import { useQueryClient } from "@tanstack/react-query";
import { AlertDialog } from "radix-ui";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { useNavigate } from "react-router";
import { toast } from "sonner";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { useRole } from "../../core/session/useRole";
import { deleteConfirmed } from "../deleteRule";
import { enterpriseService } from "../enterpriseService";
import { invalidateEnterpriseLists } from "../enterpriseLists";

const DELETED_THINGS = ["danger_zone_deletes_environments", "danger_zone_deletes_members", "danger_zone_deletes_chats", "danger_zone_deletes_connections"];

/** `danger-zone` (owners only): deleting the enterprise, confirmed by typing its name. */
export function DangerZonePage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { enterprise } = useEnterpriseContext();
  const { isOwner, isFetched } = useRole();
  const [open, setOpen] = useState(false);
  const [typed, setTyped] = useState("");
  const [deleting, setDeleting] = useState(false);
  usePageTitle(t("settings_tab_danger_zone"));
  if (!enterprise || !isFetched || !isOwner) return null;

  const remove = async () => {
    if (!deleteConfirmed(typed, enterprise.name) || deleting) return;
    setDeleting(true);
    try {
      await enterpriseService.remove(enterprise.id);
      toast.success(t("enterprise_deleted_successfully", { defaultValue: "Empresa deletada" }));
      invalidateEnterpriseLists(queryClient);
      // The entry page finds where to go next; it forgets this enterprise on the way.
      navigate("/", { replace: true });
    } catch {
      toast.error(t("error_deleting_enterprise", { defaultValue: "Erro ao deletar" }));
      setDeleting(false);
    }
  };

  return (
    <div className="flex flex-col gap-4" data-testid="danger-zone">
      <h1 className="text-xl font-semibold text-red-700 dark:text-red-400">{t("settings_tab_danger_zone")}</h1>
      <p className="text-sm text-zinc-700 dark:text-zinc-300">{t("danger_zone_intro")}</p>
      <ul className="list-disc pl-5 text-sm text-zinc-600 dark:text-zinc-400">
        {DELETED_THINGS.map((key) => (
          <li key={key}>{t(key)}</li>
        ))}
      </ul>
      <p className="text-sm text-zinc-600 dark:text-zinc-400">{t("danger_zone_restore_note")}</p>
      <button type="button" onClick={() => setOpen(true)} className="w-fit rounded-md bg-red-600 px-4 py-2 text-sm font-medium text-white hover:bg-red-700">
        {t("delete_enterprise")}
      </button>
      <AlertDialog.Root open={open} onOpenChange={(next) => !deleting && setOpen(next)}>
        <AlertDialog.Portal>
          <AlertDialog.Overlay className="fixed inset-0 z-[60] bg-black/50" />
          <AlertDialog.Content className="fixed top-1/2 left-1/2 z-[61] w-[min(92vw,440px)] -translate-x-1/2 -translate-y-1/2 rounded-lg bg-white p-6 shadow-xl dark:bg-zinc-900">
            <AlertDialog.Title className="text-lg font-semibold">{t("delete_enterprise")}</AlertDialog.Title>
            <AlertDialog.Description className="mt-2 text-sm text-zinc-600 dark:text-zinc-400">
              {t("type_enterprise_name_to_delete", { name: enterprise.name })}
            </AlertDialog.Description>
            <input
              aria-label={t("enterprise_name_confirmation")}
              value={typed}
              onChange={(event) => setTyped(event.target.value)}
              className="mt-4 w-full rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
            />
            <div className="mt-5 flex justify-end gap-2">
              <AlertDialog.Cancel disabled={deleting} className="rounded-md border border-zinc-300 px-4 py-2 text-sm dark:border-zinc-700">
                {t("cancel")}
              </AlertDialog.Cancel>
              <button
                type="button"
                disabled={!deleteConfirmed(typed, enterprise.name) || deleting}
                onClick={() => void remove()}
                className="rounded-md bg-red-600 px-4 py-2 text-sm font-medium text-white disabled:cursor-not-allowed disabled:opacity-50"
              >
                {deleting ? "Aguarde..." : t("delete_enterprise")}
              </button>
            </div>
          </AlertDialog.Content>
        </AlertDialog.Portal>
      </AlertDialog.Root>
    </div>
  );
}
