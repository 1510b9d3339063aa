import { useQueryClient } from "@tanstack/react-query";
import { useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { useLocation, useNavigate } from "react-router";
import { toast } from "sonner";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../../core/records";
import { enterpriseService } from "../enterpriseService";
import { invalidateEnterpriseLists } from "../enterpriseLists";

/** `/onboarding/enterprise` once the wizard is done: another enterprise, by name and description. */
export function CreateEnterprisePage() {
  const { t } = useTranslation();
  const navigate = useNavigate();
  const location = useLocation();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { setEnterprise } = useEnterpriseContext();
  const [name, setName] = useState("");
  const [description, setDescription] = useState("");
  const [saving, setSaving] = useState(false);
  usePageTitle(t("page_create_enterprise"));
  const isNewEnterprise = (location.state as { is_new_enterprise?: unknown } | null)?.is_new_enterprise === true;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!user || name.trim() === "" || saving) return;
    setSaving(true);
    try {
      const answer = await enterpriseService.create({ name: name.trim(), user_id: user.id, description: description.trim(), is_new_enterprise: isNewEnterprise });
      const created: EnterpriseRecord | undefined = answer.enterprise ?? (answer.uuid ? (answer as EnterpriseRecord) : undefined);
      invalidateEnterpriseLists(queryClient);
      toast.success(t("company_registered_successfully"));
      if (created?.uuid) {
        setEnterprise(created);
        navigate(`/c/${encodeURIComponent(created.uuid)}`);
      } else {
        navigate("/");
      }
    } catch {
      toast.error(t("something_went_wrong"));
      setSaving(false);
    }
  };

  return (
    <section className="mx-auto flex max-w-md flex-col gap-5 p-6">
      <h1 className="text-xl font-semibold">{t("page_create_enterprise")}</h1>
      <form onSubmit={submit} className="flex flex-col gap-4" data-testid="create-enterprise-form">
        <div className="flex flex-col gap-1">
          <label htmlFor="create-enterprise-name" className="text-sm font-medium">
            {t("company_name")}
          </label>
          <input
            id="create-enterprise-name"
            value={name}
            maxLength={255}
            required
            onChange={(event) => setName(event.target.value)}
            className="rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
          />
        </div>
        <div className="flex flex-col gap-1">
          <label htmlFor="create-enterprise-description" className="text-sm font-medium">
            {t("description_text")}
          </label>
          <textarea
            id="create-enterprise-description"
            value={description}
            maxLength={2000}
            rows={3}
            onChange={(event) => setDescription(event.target.value)}
            className="rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950"
          />
        </div>
        <button type="submit" disabled={saving || name.trim() === ""} className="rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
          {saving ? "Aguarde..." : t("create_company")}
        </button>
      </form>
    </section>
  );
}
