import { useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import { readText } from "../storage";

interface AdminAuth {
  adminUser: Record<string, unknown> | null;
  isAdminAuthenticated: boolean;
}

const [AdminAuthContext, useAdminAuth] = createHolder<AdminAuth>("useAdminAuth must be used within an AdminAuthProvider");
export { useAdminAuth };

/** A stored admin token counts until the instant stored with it. */
export function isAdminTokenValid(token: string | null, expiresAt: string | null, now = Date.now()): boolean {
  if (!token) return false;
  const expiry = expiresAt ? Date.parse(expiresAt) : Number.NaN;
  return Number.isFinite(expiry) && expiry > now;
}

/** The admin console's own sign-in, apart from the user session; the console fills it in. */
export function AdminAuthProvider({ children }: { children: ReactNode }) {
  const [adminUser] = useState<Record<string, unknown> | null>(null);
  const [isAdminAuthenticated] = useState(() =>
    isAdminTokenValid(readText("local", "zibo_admin_token"), readText("local", "zibo_admin_token_expires_at")),
  );
  const value = useMemo(() => ({ adminUser, isAdminAuthenticated }), [adminUser, isAdminAuthenticated]);
  return <AdminAuthContext.Provider value={value}>{children}</AdminAuthContext.Provider>;
}
