import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { workService } from "../api/workService";
import { createHolder } from "../holder";
import type { EnterpriseRole, UserRecord } from "../records";
import { clearStorage, readJson, readText, writeJson } from "../storage";

export interface Auth {
  user: UserRecord | null;
  token: string | null;
  role: EnterpriseRole | null;
  isAuthenticated: boolean;
  /** Ends the session: forgets everything this window stored and goes to the sign-in page. */
  logoutContext: () => void;
  /** Merges fields into the held user and stores the result. */
  updateUserContext: (fields: Partial<UserRecord>) => void;
}

const [AuthContext, useAuth] = createHolder<Auth>("useAuth must be used within an AuthProvider");
export { useAuth, AuthContext };

function storedUser(): UserRecord | null {
  const user = readJson<UserRecord>("local", "user");
  return typeof user === "object" && user !== null ? user : null;
}

/** The user session: restored from storage at start; sign-in pages are added by the session work. */
export function AuthProvider({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [user, setUser] = useState<UserRecord | null>(storedUser);
  const [token, setToken] = useState<string | null>(() => readText("local", "token"));
  const [role, setRole] = useState<EnterpriseRole | null>(() => readJson<EnterpriseRole>("session", "role"));

  const logoutContext = useCallback(() => {
    setUser(null);
    setToken(null);
    setRole(null);
    clearStorage("local");
    clearStorage("session");
    queryClient.clear();
    navigate("/login", { replace: true });
  }, [navigate, queryClient]);

  useEffect(() => workService.setLogoutHandler(logoutContext), [logoutContext]);

  const updateUserContext = useCallback((fields: Partial<UserRecord>) => {
    setUser((current) => {
      if (!current) return current;
      const next = { ...current, ...fields };
      writeJson("local", "user", next);
      return next;
    });
  }, []);

  const value = useMemo<Auth>(
    () => ({ user, token, role, isAuthenticated: Boolean(user && token), logoutContext, updateUserContext }),
    [user, token, role, logoutContext, updateUserContext],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}
