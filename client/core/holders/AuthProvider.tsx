import { useQueryClient } from "@tanstack/react-query";
import { startTransition, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { workService } from "../api/workService";
import { isServiceError } from "../api/serviceError";
import { createHolder } from "../holder";
import type { EnterpriseRole, UserRecord } from "../records";
import { isSignInAnswer, signInFailureOf, storeSignedInSession, type SignInAnswer, type SignInOutcome } from "../session/signIn";
import { sessionService } from "../session/sessionService";
import { clearStorage, readJson, readText, removeKey, writeJson } from "../storage";

export type { SignInOutcome };

export interface Auth {
  user: UserRecord | null;
  token: string | null;
  role: EnterpriseRole | null;
  isAuthenticated: boolean;
  /** Signs in with e-mail and password; stores nothing on failure. */
  loginUser: (credentials: { email: string; password: string; invite?: string | null; lang: string }) => Promise<SignInOutcome>;
  /** Signs in with a one-time code (the e-mail link); failures reach the caller. */
  loginUserWithToken: (code: string) => Promise<void>;
  /** Ends the session: forgets everything this window stored and goes to the sign-in page. */
  logoutContext: () => void;
  /** Merges fields into the held user and stores the result. */
  updateUserContext: (fields: Partial<UserRecord>) => void;
  /** Restores the stored session; concurrent calls share one run. */
  refreshCurrentUser: () => Promise<void>;
  /** Keeps the role of the active enterprise (the role check writes every answer here). */
  storeRole: (role: EnterpriseRole | null) => void;
}

const [AuthContext, useAuth] = createHolder<Auth>("useAuth must be used within an AuthProvider");
export { useAuth, AuthContext };

function storedUser(): UserRecord | null {
  const user = readJson<UserRecord>("local", "user");
  return typeof user === "object" && user !== null && !Array.isArray(user) ? user : null;
}

function storedRole(): EnterpriseRole | null {
  const role = readJson<EnterpriseRole>("session", "role");
  return typeof role === "string" || (typeof role === "object" && role !== null && !Array.isArray(role)) ? role : null;
}

/** The user session: restored from storage at start, begun by the sign-in pages, ended by logout or a 401. */
export function AuthProvider({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  const queryClient = useQueryClient();
  const [user, setUser] = useState<UserRecord | null>(storedUser);
  const [token, setToken] = useState<string | null>(() => readText("local", "token"));
  const [role, setRole] = useState<EnterpriseRole | null>(storedRole);
  const restoring = useRef<Promise<void> | null>(null);

  const logoutContext = useCallback(() => {
    // The token ends at the service too; signing out neither waits for nor needs the answer.
    const endedToken = readText("local", "token");
    if (endedToken) sessionService.signOut(endedToken).catch(() => undefined);
    clearStorage("local");
    clearStorage("session");
    queryClient.clear();
    // One update with the navigation: the guards must not see a signed-out user on the old page
    // (they would send them to sign in with that page as the redirect).
    startTransition(() => {
      setUser(null);
      setToken(null);
      setRole(null);
      navigate("/login", { replace: true });
    });
  }, [navigate, queryClient]);

  useEffect(() => workService.setLogoutHandler(logoutContext), [logoutContext]);

  const beginSession = useCallback((answer: SignInAnswer) => {
    const nextRole = answer.role ?? null;
    setUser(answer.user);
    setToken(answer.token);
    setRole(nextRole);
    storeSignedInSession(answer);
  }, []);

  const loginUser = useCallback<Auth["loginUser"]>(
    async ({ email, password, invite, lang }) => {
      let answer: SignInAnswer;
      try {
        answer = await sessionService.signIn({ email, password, lang, ...(invite ? { invite } : {}) });
      } catch (failure) {
        return { ok: false, reason: signInFailureOf(isServiceError(failure) ? failure.status : 500) };
      }
      if (!isSignInAnswer(answer)) return { ok: false, reason: "unavailable" };
      beginSession(answer);
      const invited = answer.invite_accepted ? answer.invited_enterprise?.uuid : undefined;
      if (invited) navigate(`/c/${encodeURIComponent(invited)}/`);
      return { ok: true };
    },
    [beginSession, navigate],
  );

  const loginUserWithToken = useCallback<Auth["loginUserWithToken"]>(
    async (code) => {
      const answer = await sessionService.exchangeCode(code);
      if (!isSignInAnswer(answer)) throw { status: 500, message: "Erro desconhecido" };
      beginSession(answer);
    },
    [beginSession],
  );

  const updateUserContext = useCallback((fields: Partial<UserRecord>) => {
    setUser((current) => {
      if (!current) return current;
      const next = { ...current, ...fields };
      writeJson("local", "user", next);
      return next;
    });
  }, []);

  const refreshCurrentUser = useCallback(() => {
    restoring.current ??= Promise.resolve().then(() => {
      restoring.current = null;
      // The stored user is trusted as it stands; a session missing either half is over.
      if (!storedUser() || !readText("local", "token")) logoutContext();
    });
    return restoring.current;
  }, [logoutContext]);

  const storeRole = useCallback((next: EnterpriseRole | null) => {
    setRole(next);
    if (next === null) removeKey("session", "role");
    else writeJson("session", "role", next);
  }, []);

  // Restore once at start when a session was stored.
  const restoredAtStart = useRef(false);
  useEffect(() => {
    if (restoredAtStart.current) return;
    restoredAtStart.current = true;
    if (storedUser() && readText("local", "token")) void refreshCurrentUser();
  }, [refreshCurrentUser]);

  const value = useMemo<Auth>(
    () => ({
      user,
      token,
      role,
      isAuthenticated: Boolean(user && token),
      loginUser,
      loginUserWithToken,
      logoutContext,
      updateUserContext,
      refreshCurrentUser,
      storeRole,
    }),
    [user, token, role, loginUser, loginUserWithToken, logoutContext, updateUserContext, refreshCurrentUser, storeRole],
  );
  return <AuthContext.Provider value={value}>{children}</AuthContext.Provider>;
}
