import { useQuery } from "@tanstack/react-query";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { sessionService } from "../sessionService";
import { SecondaryButton } from "../pages/formParts";

export function AffiliatesTab() {
  const { t } = useTranslation();
  const link = useQuery({ queryKey: ["invite-link"], queryFn: sessionService.inviteLink, staleTime: 5 * 60 * 1000 });
  const referrals = useQuery({ queryKey: ["enjoy-invite"], queryFn: sessionService.referrals, staleTime: 5 * 60 * 1000 });
  const address = link.data?.link ?? link.data?.message ?? "";
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(address);
      toast.success(t("link_copied"));
    } catch {
      toast.error(t("link_copy_failed"));
    }
  };
  return (
    <div className="flex flex-col gap-4">
      <section className="flex flex-col gap-2">
        <h2 className="text-sm font-medium">{t("affiliate_link")}</h2>
        <div className="flex gap-2">
          <input readOnly value={address} aria-label={t("affiliate_link")} className="flex-1 rounded-md border border-zinc-300 bg-zinc-50 px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-900" />
          <SecondaryButton type="button" onClick={() => void copy()} disabled={!address}>
            {t("copy")}
          </SecondaryButton>
        </div>
      </section>
      <section>
        <h2 className="text-sm font-medium">{t("referrals")}</h2>
        <p className="text-sm text-zinc-600 dark:text-zinc-400">{t("referrals_count", { count: referrals.data?.total ?? referrals.data?.data?.length ?? 0 })}</p>
      </section>
    </div>
  );
}
