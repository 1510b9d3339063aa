import { useQuery } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { useForm } from "react-hook-form";
import { useTranslation } from "react-i18next";
import { toast } from "sonner";
import { NAMED_PALETTE } from "../../../shared/palette";
import { useAuth } from "../../holders/AuthProvider";
import { useEnterpriseContext } from "../../holders/EnterpriseProvider";
import { Field, PrimaryButton, SecondaryButton } from "../pages/formParts";
import { versionedPhotoUrl } from "../profileTabs";
import { sessionService } from "../sessionService";

interface ProfileForm {
  name: string;
  first_name: string;
  last_name: string;
  about: string;
  url: string;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");

export function InformationTab() {
  const { t } = useTranslation();
  const { user, updateUserContext } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const userId = user?.id;
  const [photoVersion, setPhotoVersion] = useState(() => Date.now());
  const fileInput = useRef<HTMLInputElement>(null);
  const form = useForm<ProfileForm>({ defaultValues: { name: "", first_name: "", last_name: "", about: "", url: "" } });

  const profile = useQuery({
    queryKey: ["user", userId],
    queryFn: async () => (await sessionService.readUser(userId!)).user,
    enabled: userId !== undefined,
  });
  useEffect(() => {
    const record = profile.data;
    if (record) form.reset({ name: text(record.name), first_name: text(record.first_name), last_name: text(record.last_name), about: text(record.about), url: text(record.url) });
  }, [profile.data, form]);

  if (userId === undefined || !user) return null;

  const save = form.handleSubmit(async (values) => {
    try {
      await sessionService.updateProfile(userId, values);
      updateUserContext(values);
      toast.success(t("profile_updated_successfully"));
    } catch {
      toast.error(t("profile_update_failed"));
    }
  });

  const applyPhoto = (answer: { user?: { profile_photo_path?: string | null }; profile_photo_path?: string }) => {
    const path = answer.user?.profile_photo_path ?? answer.profile_photo_path ?? "";
    updateUserContext(answer.user ? { ...answer.user } : { profile_photo_path: path });
    setPhotoVersion(Date.now());
  };

  const upload = async (file: File | undefined) => {
    if (!file) return;
    try {
      applyPhoto(await sessionService.uploadPhoto(userId, file));
      toast.success(t("photo_updated"));
    } catch {
      toast.error(t("photo_update_failed"));
    }
  };

  const removePhoto = async () => {
    try {
      applyPhoto(await sessionService.removePhoto(userId));
    } catch {
      toast.error(t("photo_update_failed"));
    }
  };

  const chooseColour = async (color: string) => {
    if (!enterprise) return;
    try {
      await sessionService.setIconColor(enterprise.id, color);
      updateUserContext({ color_icon_enterprise: { ...(user.color_icon_enterprise ?? {}), color } });
      toast.success(t("color_changed_succesfully"));
    } catch {
      toast.error(t("color_change_failed"));
    }
  };

  const photo = versionedPhotoUrl(user.profile_photo_path, photoVersion);
  const currentColour = user.color_icon_enterprise?.color ?? user.color;
  return (
    <div className="flex flex-col gap-6">
      <section className="flex items-center gap-4">
        <span className="flex size-16 items-center justify-center overflow-hidden rounded-full bg-zinc-200 text-xl font-semibold dark:bg-zinc-800">
          {photo ? <img src={photo} alt={t("profile_photo")} className="size-full object-cover" /> : (user.name ?? "?").charAt(0).toUpperCase()}
        </span>
        <input ref={fileInput} type="file" accept="image/png,image/jpeg,image/gif,image/webp" className="hidden" onChange={(event) => void upload(event.target.files?.[0])} />
        <SecondaryButton type="button" onClick={() => fileInput.current?.click()}>
          {t("change_photo")}
        </SecondaryButton>
        {photo && (
          <SecondaryButton type="button" onClick={() => void removePhoto()}>
            {t("remove_photo")}
          </SecondaryButton>
        )}
      </section>

      <form onSubmit={save} className="grid gap-4 sm:grid-cols-2" data-testid="profile-form">
        <Field label={t("name")} {...form.register("name")} />
        <Field label={t("email")} name="profile-email" value={user.email ?? ""} readOnly />
        <Field label={t("first_name")} {...form.register("first_name")} />
        <Field label={t("last_name")} {...form.register("last_name")} />
        <Field label={t("about")} {...form.register("about")} />
        <Field label={t("website")} type="url" {...form.register("url")} />
        <div className="sm:col-span-2">
          <PrimaryButton type="submit" disabled={form.formState.isSubmitting}>
            {t("save")}
          </PrimaryButton>
        </div>
      </form>

      {enterprise && (
        <section>
          <h2 className="mb-2 text-sm font-medium">{t("your_colour")}</h2>
          <div className="flex flex-wrap gap-2">
            {NAMED_PALETTE.map((entry) => (
              <button
                key={entry.name}
                type="button"
                aria-label={entry.name}
                aria-pressed={currentColour === entry.name}
                onClick={() => void chooseColour(entry.name)}
                className={`size-7 rounded-full ${currentColour === entry.name ? "ring-2 ring-zinc-900 ring-offset-2 dark:ring-white" : ""}`}
                style={{ background: entry.light.accent }}
              />
            ))}
          </div>
        </section>
      )}
    </div>
  );
}
