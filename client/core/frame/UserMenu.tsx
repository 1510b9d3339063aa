import { DropdownMenu } from "radix-ui";
import { LogOut, User } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { useAuth } from "../holders/AuthProvider";

/** The compact account menu: photo or initial, name, e-mail, profile and logout. */
export function UserMenu({ enterpriseUuid }: { enterpriseUuid: string | null }) {
  const { t } = useTranslation();
  const { user, logoutContext } = useAuth();
  if (!user) return null;
  const name = user.name ?? user.first_name ?? "";
  const initial = name.trim().charAt(0).toUpperCase() || "?";
  const photo = user.profile_photo_path && /^https?:\/\//i.test(user.profile_photo_path) ? user.profile_photo_path : null;

  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger aria-label={t("account_user")} className="flex size-8 items-center justify-center overflow-hidden rounded-full text-sm font-semibold text-white" style={{ background: user.color ?? "#5A1980" }}>
        {photo ? <img src={photo} alt="" className="size-full object-cover" /> : initial}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={6} className="z-50 min-w-56 rounded-md border border-zinc-200 bg-white p-1 text-sm shadow-md dark:border-zinc-800 dark:bg-zinc-900">
          <div className="px-2 py-1.5">
            <p className="font-medium">{name}</p>
            <p className="text-xs text-zinc-500">{user.email}</p>
          </div>
          <DropdownMenu.Separator className="my-1 h-px bg-zinc-200 dark:bg-zinc-800" />
          {enterpriseUuid && (
            <DropdownMenu.Item asChild>
              <Link to={`/c/${enterpriseUuid}/profile/profile-user`} className="flex items-center gap-2 rounded px-2 py-1.5 outline-none hover:bg-zinc-100 dark:hover:bg-zinc-800">
                <User className="size-4" aria-hidden />
                {t("account_user")}
              </Link>
            </DropdownMenu.Item>
          )}
          <DropdownMenu.Item onSelect={logoutContext} className="flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 outline-none hover:bg-zinc-100 dark:hover:bg-zinc-800">
            <LogOut className="size-4" aria-hidden />
            {t("logut_account")}
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
