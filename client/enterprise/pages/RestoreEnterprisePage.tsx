import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Link, useNavigate, useParams, useSearchParams } from "react-router";
import { toast } from "sonner";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import { settings } from "../../core/settings";
import { formatServiceDay } from "../../shared/serviceDate";
import { Spinner } from "../components/Dialogs";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { enterpriseKeys, enterpriseService } from "../enterpriseService";
import { invalidateEnterpriseLists } from "../enterpriseLists";
import { restoreSummary } from "../restoreSummary";

/** `/manage-enterprises/recover/:uuid`: what a deleted enterprise held, and bringing it back. */
export function RestoreEnterprisePage() {
  const { t, i18n } = useTranslation();
  const { uuid = "" } = useParams();
  const [params, setParams] = useSearchParams();
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const { handleEnterpriseChange } = useEnterpriseContext();
  const [restoring, setRestoring] = useState(false);
  usePageTitle(t("restore_enterprise"));

  // A token in the address is not kept there.
  useEffect(() => {
    if (!params.has("token")) return;
    setParams(
      (current) => {
        const next = new URLSearchParams(current);
        next.delete("token");
        return next;
      },
      { replace: true },
    );
  }, [params, setParams]);

  const preview = useQuery({
    queryKey: ["restore-preview", uuid],
    queryFn: async () => (await enterpriseService.restorePreview(uuid)).data ?? {},
    enabled: uuid !== "",
  });

  const restore = async () => {
    if (restoring) return;
    setRestoring(true);
    try {
      const answer = await enterpriseService.restore(uuid, settings.restoreWord);
      invalidateEnterpriseLists(queryClient);
      void queryClient.invalidateQueries({ queryKey: enterpriseKeys.overview });
      toast.success(t("restore_success"));
      if (answer.enterprise) await handleEnterpriseChange(answer.enterprise);
      navigate(`/c/${encodeURIComponent(uuid)}`);
    } catch {
      toast.error(t("restore_error"));
      setRestoring(false);
    }
  };

  const back = (
    <Link to="/manage-enterprises?tab=excluidos" className="text-sm text-brand hover:underline dark:text-violet-300">
      {t("back_to_deleted_enterprises")}
    </Link>
  );
  if (preview.isPending) return <Spinner label={t("loading")} />;
  if (preview.isError) {
    return (
      <div className="flex flex-col gap-3 p-6">
        <p className="text-sm text-zinc-600 dark:text-zinc-400">{t("restore_preview_failed")}</p>
        {back}
      </div>
    );
  }
  const { enterprise, environments, totals } = restoreSummary(preview.data);
  return (
    <div className="mx-auto flex max-w-3xl flex-col gap-6 p-6" data-testid="restore-enterprise">
      {back}
      <div className="flex items-center gap-4">
        <EnterpriseAvatar name={enterprise?.name} photo={enterprise?.photo} color={enterprise?.color} size={56} />
        <div className="flex flex-col">
          <h1 className="text-xl font-semibold">{enterprise?.name}</h1>
          <span className="text-sm text-zinc-500">
            {t("created_on", { date: formatServiceDay(enterprise?.created_at, i18n.language) })} · {t("deleted_on", { date: formatServiceDay(enterprise?.deleted_at, i18n.language) })}
          </span>
        </div>
      </div>
      <dl className="grid grid-cols-3 gap-3">
        {(["environments", "pipelines", "items"] as const).map((name) => (
          <div key={name} className="rounded-lg border border-zinc-200 p-3 dark:border-zinc-800">
            <dt className="text-xs text-zinc-500">{t(`restore_count_${name}`)}</dt>
            <dd className="text-lg font-semibold">{totals[name]}</dd>
          </div>
        ))}
      </dl>
      <ul className="flex flex-col gap-2">
        {environments.map((environment, index) => (
          <li key={index} className="rounded-lg border border-zinc-200 p-3 dark:border-zinc-800">
            <span className="font-medium">{environment.name}</span>
            <span className="ml-2 text-sm text-zinc-500">{environment.pipelines.map((pipeline) => pipeline.name).join(" · ")}</span>
          </li>
        ))}
      </ul>
      <button type="button" onClick={() => void restore()} disabled={restoring} className="w-fit rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
        {restoring ? "Aguarde..." : t("restore_enterprise")}
      </button>
    </div>
  );
}
