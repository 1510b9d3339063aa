import { DropdownMenu } from "radix-ui";
import { Bell, Building2, Check, LogOut, Moon, User } from "lucide-react";
import { useTranslation } from "react-i18next";
import { Link } from "react-router";
import { accentColour } from "../../shared/palette";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { useInAppNotification } from "../../notifications/preferences/useInAppNotification";
import { useEnterpriseSwitcher } from "../session/useEnterpriseSwitcher";
import { useAwayMode } from "./useAwayMode";

const itemClass = "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 outline-none hover:bg-zinc-100 data-[highlighted]:bg-zinc-100 dark:hover:bg-zinc-800 dark:data-[highlighted]:bg-zinc-800";

/** The look of a switch inside a menu item; the item itself carries the checked state. */
function SwitchMark({ on }: { on: boolean }) {
  return (
    <span aria-hidden className={`ml-auto flex h-4 w-7 shrink-0 items-center rounded-full p-0.5 transition-colors ${on ? "bg-brand" : "bg-zinc-300 dark:bg-zinc-700"}`}>
      <span className={`size-3 rounded-full bg-white transition-transform ${on ? "translate-x-3" : ""}`} />
    </span>
  );
}

/** Away mode and in-app notifications; choosing one keeps the menu open so the change is seen. */
function AccountSwitches({ enterpriseUuid }: { enterpriseUuid: string | null }) {
  const { t } = useTranslation();
  const awayMode = useAwayMode();
  const inApp = useInAppNotification(enterpriseUuid);
  const busy = awayMode.busy || inApp.busy;
  return (
    <>
      <DropdownMenu.CheckboxItem
        data-testid="away-mode-switch"
        className={itemClass}
        checked={awayMode.away}
        disabled={busy}
        onSelect={(event) => event.preventDefault()}
        onCheckedChange={(checked) => awayMode.setAway(checked)}
      >
        <Moon className="size-4" aria-hidden />
        {t("away_mode", { defaultValue: "Away mode" })}
        <SwitchMark on={awayMode.away} />
      </DropdownMenu.CheckboxItem>
      {inApp.available && (
        <DropdownMenu.CheckboxItem
          data-testid="in-app-switch"
          className={itemClass}
          checked={inApp.on}
          disabled={busy}
          onSelect={(event) => event.preventDefault()}
          onCheckedChange={() => void inApp.flip()}
        >
          <Bell className="size-4" aria-hidden />
          {t("in_app_notifications", { defaultValue: "In-app notifications" })}
          <SwitchMark on={inApp.on} />
        </DropdownMenu.CheckboxItem>
      )}
    </>
  );
}

/** The account menu: photo or initial, name, e-mail, away mode and in-app notifications, the enterprise switcher, profile and logout. */
export function UserMenu({ enterpriseUuid, showName = false }: { enterpriseUuid: string | null; showName?: boolean }) {
  const { t } = useTranslation();
  const { user, logoutContext } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const { enterprises, switchTo } = useEnterpriseSwitcher();
  if (!user) return null;
  const name = user.name ?? user.first_name ?? "";
  const initial = name.trim().charAt(0).toUpperCase() || "?";
  const photo = user.profile_photo_path && /^https?:\/\//i.test(user.profile_photo_path) ? user.profile_photo_path : null;

  return (
    <DropdownMenu.Root>
      <DropdownMenu.Trigger aria-label={t("account_user")} data-testid="account-menu" className="flex min-w-0 items-center gap-2 rounded-md text-left">
        <span className="flex size-8 shrink-0 items-center justify-center overflow-hidden rounded-full text-sm font-semibold text-white" style={{ background: accentColour(user.color_icon_enterprise?.color ?? user.color) }}>
          {photo ? <img src={photo} alt="" className="size-full object-cover" /> : initial}
        </span>
        {showName && <span className="truncate text-sm">{name}</span>}
      </DropdownMenu.Trigger>
      <DropdownMenu.Portal>
        <DropdownMenu.Content align="end" sideOffset={6} className="z-50 min-w-56 rounded-md border border-zinc-200 bg-white p-1 text-sm shadow-md dark:border-zinc-800 dark:bg-zinc-900">
          <div className="px-2 py-1.5">
            <p className="font-medium">{name}</p>
            <p className="text-xs text-zinc-500">{user.email}</p>
          </div>
          <DropdownMenu.Separator className="my-1 h-px bg-zinc-200 dark:bg-zinc-800" />
          <AccountSwitches enterpriseUuid={enterprise?.uuid ?? null} />
          {enterprises.length > 0 && (
            <>
              <DropdownMenu.Separator className="my-1 h-px bg-zinc-200 dark:bg-zinc-800" />
              <DropdownMenu.Label className="px-2 py-1 text-xs text-zinc-500">{t("switch_company")}</DropdownMenu.Label>
              {enterprises.map((entry) => (
                <DropdownMenu.Item key={entry.uuid} className={itemClass} onSelect={() => void switchTo(entry)}>
                  <span className="flex-1 truncate">{entry.name}</span>
                  {entry.uuid === enterprise?.uuid && <Check className="size-4" aria-label={t("current")} />}
                </DropdownMenu.Item>
              ))}
            </>
          )}
          <DropdownMenu.Separator className="my-1 h-px bg-zinc-200 dark:bg-zinc-800" />
          <DropdownMenu.Item asChild>
            <Link to="/manage-enterprises" className={itemClass}>
              <Building2 className="size-4" aria-hidden />
              {t("page_manage_enterprises")}
            </Link>
          </DropdownMenu.Item>
          {enterpriseUuid && (
            <DropdownMenu.Item asChild>
              <Link to={`/c/${enterpriseUuid}/profile/profile-user`} className={itemClass}>
                <User className="size-4" aria-hidden />
                {t("account_user")}
              </Link>
            </DropdownMenu.Item>
          )}
          <DropdownMenu.Item onSelect={logoutContext} className={itemClass}>
            <LogOut className="size-4" aria-hidden />
            {t("logut_account")}
          </DropdownMenu.Item>
        </DropdownMenu.Content>
      </DropdownMenu.Portal>
    </DropdownMenu.Root>
  );
}
