import { useQuery } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { Navigate, Outlet, useLocation, useNavigate, useSearchParams } from "react-router";
import { toast } from "sonner";
import { workService } from "../api/workService";
import { Splash } from "../frame/Splash";
import { useAuth } from "../holders/AuthProvider";
import { useEnterpriseContext } from "../holders/EnterpriseProvider";
import type { EnterpriseRecord, UserRecord } from "../records";
import { readText } from "../storage";
import { loginPathFor } from "./redirect";

/** Signed-out users go to the sign-in page, keeping where they wanted to go. */
export function AuthGuard() {
  const { isAuthenticated } = useAuth();
  const { pathname, search } = useLocation();
  const [searchParams] = useSearchParams();
  if (!isAuthenticated) return <Navigate to={loginPathFor(pathname, search)} replace />;
  const invite = searchParams.get("invite");
  if (invite) return <InviteAcceptance token={invite} />;
  return <Outlet />;
}

interface InviteAnswer {
  invite_accepted?: boolean;
  invited_enterprise?: EnterpriseRecord;
  user?: UserRecord;
}

/** A signed-in user who follows an invitation link joins that enterprise once. */
function InviteAcceptance({ token }: { token: string }) {
  const navigate = useNavigate();
  const { updateUserContext } = useAuth();
  const { setEnterprise } = useEnterpriseContext();
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const withoutInvite = () => {
      const params = new URLSearchParams(window.location.search);
      params.delete("invite");
      return params.toString();
    };
    workService
      .post<InviteAnswer>(`/users/accept-invite/${encodeURIComponent(token)}`)
      .then(({ data }) => {
        const enterprise = data.invited_enterprise;
        if (!data.invite_accepted || !enterprise?.uuid) throw new Error("invitation not accepted");
        if (data.user) updateUserContext(data.user);
        setEnterprise(enterprise);
        toast.success(`Você entrou na empresa ${enterprise.name ?? ""}!`);
        const query = withoutInvite();
        navigate({ pathname: `/c/${encodeURIComponent(enterprise.uuid)}/`, search: query ? `?${query}` : "" }, { replace: true });
      })
      .catch(() => {
        const query = withoutInvite();
        navigate({ pathname: "/", search: query ? `?${query}` : "" }, { replace: true });
      });
  }, [token, navigate, updateUserContext, setEnterprise]);

  return <Splash />;
}

/** Users who have not confirmed their e-mail address confirm it first. */
export function VerifiedEmailGuard() {
  const { user } = useAuth();
  if (user && !user.email_verified_at) return <Navigate to="/verify-email" replace />;
  return <Outlet />;
}

interface OnboardingStatus {
  is_completed?: boolean;
}

export function needsOnboarding(status: OnboardingStatus | undefined, pathname: string, celebrate: string | null): boolean {
  return status?.is_completed === false && !pathname.startsWith("/manage-enterprises") && celebrate !== "true";
}

/** Sends users whose onboarding is not complete to the wizard. */
export function OnboardingGuard() {
  const { pathname } = useLocation();
  const { enterprise } = useEnterpriseContext();
  const status = useQuery({
    queryKey: ["onboarding-status", enterprise?.id ?? null],
    queryFn: async () => (await workService.get<OnboardingStatus>("onboarding/status")).data,
    staleTime: 5 * 60 * 1000,
  });
  if (status.isLoading) return <Splash />;
  if (needsOnboarding(status.data, pathname, readText("session", "onboarding_celebrate"))) {
    return <Navigate to="/onboarding" replace />;
  }
  return <Outlet />;
}
