import { AlertDialog } from "radix-ui";
import { useTranslation } from "react-i18next";

/** The user was removed from the enterprise: a dialog that only leaves by loading the aimed page. */
export function AccessRemovedDialog({ aim }: { aim: string }) {
  const { t } = useTranslation();
  return (
    <AlertDialog.Root open>
      <AlertDialog.Portal>
        <AlertDialog.Overlay className="fixed inset-0 z-[70] bg-black/50" />
        <AlertDialog.Content
          data-testid="access-removed-dialog"
          data-aim={aim}
          onEscapeKeyDown={(event) => event.preventDefault()}
          className="fixed top-1/2 left-1/2 z-[71] w-[min(92vw,420px)] -translate-x-1/2 -translate-y-1/2 rounded-lg bg-white p-6 shadow-xl dark:bg-zinc-900"
        >
          <AlertDialog.Title className="text-lg font-semibold">{t("access_removed_title")}</AlertDialog.Title>
          <AlertDialog.Description className="mt-2 text-sm text-zinc-600 dark:text-zinc-400">{t("access_removed_description")}</AlertDialog.Description>
          <div className="mt-5 flex justify-end">
            <AlertDialog.Action
              className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white hover:opacity-90"
              onClick={() => window.location.assign(aim)}
            >
              {t("understood_text")}
            </AlertDialog.Action>
          </div>
        </AlertDialog.Content>
      </AlertDialog.Portal>
    </AlertDialog.Root>
  );
}
