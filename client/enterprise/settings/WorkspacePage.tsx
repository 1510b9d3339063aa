import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { failureMessage } from "../failureMessage";
import { usePageTitle } from "../../core/frame/pageTitle";
import { useAuth } from "../../core/holders/AuthProvider";
import { useEnterpriseContext } from "../../core/holders/EnterpriseProvider";
import type { EnterpriseRecord } from "../../core/records";
import { NAMED_PALETTE } from "../../shared/palette";
import { avatarProblem } from "../avatarRules";
import { EnterpriseAvatar } from "../components/EnterpriseAvatar";
import { enterpriseService } from "../enterpriseService";

/** The stored links as the one address the form edits. */
function firstLink(links: unknown): string {
  if (typeof links === "string") return links;
  if (Array.isArray(links) && typeof links[0] === "string") return links[0];
  return "";
}

const inputClass = "rounded-md border border-zinc-300 bg-white px-3 py-2 text-sm dark:border-zinc-700 dark:bg-zinc-950";

/** `workspace` (owners): the enterprise's name, link, description, picture and colour. */
export function WorkspacePage() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { user } = useAuth();
  const { enterprise, updateEnterpriseContext } = useEnterpriseContext();
  const [name, setName] = useState("");
  const [link, setLink] = useState("");
  const [description, setDescription] = useState("");
  const [saving, setSaving] = useState(false);
  const [photoBusy, setPhotoBusy] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  usePageTitle(t("settings_tab_workspace"));

  const enterpriseId = enterprise?.id;
  useEffect(() => {
    if (!enterprise) return;
    setName(enterprise.name ?? "");
    setDescription(enterprise.description ?? "");
    setLink(firstLink((enterprise as { links?: unknown }).links));
    // Only when another enterprise is shown: typing must not be overwritten by our own saves.
  }, [enterpriseId]);

  if (!enterprise || !user) return null;

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving || name.trim() === "") return;
    setSaving(true);
    try {
      const answer = await enterpriseService.update(enterprise.id, { name: name.trim(), description: description.trim(), links: link.trim(), user_id: user.id });
      const saved: Partial<EnterpriseRecord> = answer.enterprise ?? answer.data ?? { name: name.trim(), description: description.trim() };
      updateEnterpriseContext(saved);
      toast.success(t("company_successfully_updated"));
    } catch (failure) {
      toast.error(failureMessage(failure, "Erro ao atualizar a empresa"));
    } finally {
      setSaving(false);
    }
  };

  const applyPhoto = (saved: EnterpriseRecord | undefined, photo: string) => {
    updateEnterpriseContext({ photo: saved?.photo ?? photo, profile_photo_path: saved?.profile_photo_path ?? photo });
    void queryClient.invalidateQueries({ queryKey: ["enterprises"] });
    void queryClient.invalidateQueries({ queryKey: ["enterpriseStorage"] });
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    const problem = avatarProblem(file);
    if (problem) return void toast.error(t(problem));
    setPhotoBusy(true);
    try {
      const answer = await enterpriseService.uploadAvatar(enterprise.uuid, file);
      applyPhoto(answer.enterprise, answer.photo ?? answer.profile_photo_path ?? "");
      toast.success(t("company_avatar_updated"));
    } catch {
      toast.error(t("error_updating_company_avatar"));
    } finally {
      setPhotoBusy(false);
      if (fileInput.current) fileInput.current.value = "";
    }
  };

  const removePhoto = async () => {
    setPhotoBusy(true);
    try {
      const answer = await enterpriseService.removeAvatar(enterprise.uuid);
      applyPhoto(answer.enterprise, "");
      toast.success(t("company_avatar_removed"));
    } catch {
      toast.error(t("error_removing_company_photo"));
    } finally {
      setPhotoBusy(false);
    }
  };

  const changeColor = async (color: string) => {
    try {
      await enterpriseService.changeColor(enterprise.uuid, color);
      updateEnterpriseContext({ color, color_icon_enterprise: { ...enterprise.color_icon_enterprise, color } });
    } catch {
      toast.error(t("color_change_failed"));
    }
  };

  return (
    <div className="flex flex-col gap-8" data-testid="workspace-settings">
      <section className="flex items-center gap-4">
        <EnterpriseAvatar name={enterprise.name} photo={enterprise.photo} color={enterprise.color_icon_enterprise?.color ?? enterprise.color} size={64} />
        <div className="flex flex-wrap gap-2">
          <label className={`cursor-pointer rounded-md border border-zinc-300 px-3 py-1.5 text-sm dark:border-zinc-700 ${photoBusy ? "pointer-events-none opacity-60" : ""}`}>
            {t("change_photo")}
            <input ref={fileInput} type="file" accept="image/png,image/jpeg,image/gif,image/webp" className="sr-only" onChange={(event) => void upload(event.target.files?.[0])} />
          </label>
          {enterprise.photo && (
            <button type="button" disabled={photoBusy} onClick={() => void removePhoto()} className="rounded-md border border-zinc-300 px-3 py-1.5 text-sm disabled:opacity-60 dark:border-zinc-700">
              {t("remove_photo")}
            </button>
          )}
        </div>
      </section>
      <section className="flex flex-col gap-2">
        <span className="text-sm font-medium">{t("avatar_color")}</span>
        <div role="radiogroup" aria-label={t("avatar_color")} className="flex flex-wrap gap-1.5">
          {NAMED_PALETTE.map((entry) => (
            <button
              key={entry.name}
              type="button"
              role="radio"
              aria-checked={(enterprise.color_icon_enterprise?.color ?? enterprise.color) === entry.name}
              aria-label={entry.name}
              onClick={() => void changeColor(entry.name)}
              style={{ backgroundColor: entry.light.accent }}
              className="size-6 rounded-full aria-checked:ring-2 aria-checked:ring-zinc-900 aria-checked:ring-offset-2"
            />
          ))}
        </div>
      </section>
      <form onSubmit={save} className="flex flex-col gap-4">
        <label className="flex flex-col gap-1 text-sm font-medium">
          {t("company_name")}
          <input value={name} maxLength={255} required onChange={(event) => setName(event.target.value)} className={inputClass} />
        </label>
        <label className="flex flex-col gap-1 text-sm font-medium">
          {t("link")}
          <input type="url" value={link} maxLength={2000} onChange={(event) => setLink(event.target.value)} className={inputClass} />
        </label>
        <label className="flex flex-col gap-1 text-sm font-medium">
          {t("description_text")}
          <textarea value={description} maxLength={2000} rows={3} onChange={(event) => setDescription(event.target.value)} className={inputClass} />
        </label>
        <button type="submit" disabled={saving || name.trim() === ""} className="w-fit rounded-md bg-brand px-4 py-2 text-sm font-medium text-white disabled:opacity-60">
          {saving ? "Aguarde..." : t("save")}
        </button>
      </form>
    </div>
  );
}
