import { useEffect } from "react";
import { useLocation } from "react-router";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import { readJson, writeJson } from "../storage";
import { navigationMemoryKey, readNavigationMemory, rememberedMainRoute, rememberRoute } from "./navigationMemory";

/** Remembers the main route (and each environment's view) on every change of path. */
export function useNavigationMemory(): void {
  const { pathname } = useLocation();
  const { user } = useAuth();
  const { enterprise } = useEnterpriseContext();
  const userId = user?.id;
  const enterpriseId = enterprise?.id;

  useEffect(() => {
    if (userId === undefined || enterpriseId === undefined) return;
    const remembered = rememberedMainRoute(pathname);
    if (!remembered) return;
    const key = navigationMemoryKey(userId, enterpriseId);
    const next = rememberRoute(readNavigationMemory(readJson<unknown>("local", key)), remembered, new Date());
    if (next) writeJson("local", key, next);
  }, [pathname, userId, enterpriseId]);
}
