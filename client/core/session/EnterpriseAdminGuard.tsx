import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useRef, useState } from "react";
import { Navigate, Outlet, useLocation } from "react-router";
import { toast } from "sonner";
import { useTranslation } from "react-i18next";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { useRole } from "./useRole";

const warned = new Set<string>();

/** Enterprise settings are for owners and managers; members are sent home once warned. */
export function EnterpriseAdminGuard() {
  const { t } = useTranslation();
  const queryClient = useQueryClient();
  const { pathname } = useLocation();
  const { enterprise } = useEnterpriseContext();
  const role = useRole();
  const [openedAt] = useState(() => Date.now());
  const enterpriseId = enterprise?.id;
  const asked = useRef<number | undefined>(undefined);

  // A fresh answer for every enterprise the page shows: roles change elsewhere.
  useEffect(() => {
    if (enterpriseId === undefined || asked.current === enterpriseId) return;
    asked.current = enterpriseId;
    void queryClient.invalidateQueries({ queryKey: ["role", enterpriseId] });
  }, [enterpriseId, queryClient]);

  const fetchedSinceOpen = role.isFetched && !role.isFetching && Math.max(role.dataUpdatedAt, role.errorUpdatedAt) >= openedAt;
  const isMember = fetchedSinceOpen && role.isMember;
  const warnKey = `${enterprise?.uuid ?? ""}|${pathname}`;
  useEffect(() => {
    if (!isMember || warned.has(warnKey)) return;
    warned.add(warnKey);
    toast.error(t("you_dont_have_permission"));
  }, [isMember, warnKey, t]);

  if (!enterprise || !fetchedSinceOpen) return null;
  if (role.isMember) return <Navigate to={`/c/${encodeURIComponent(enterprise.uuid)}`} replace />;
  return <Outlet />;
}

/** Pages only the enterprise's owners see. */
export function EnterpriseOwnerGuard() {
  const { enterprise } = useEnterpriseContext();
  const role = useRole();
  if (!enterprise || !role.isFetched) return null;
  if (!role.isOwner) return <Navigate to={`/c/${encodeURIComponent(enterprise.uuid)}/profile/profile-enterprise/information`} replace />;
  return <Outlet />;
}
