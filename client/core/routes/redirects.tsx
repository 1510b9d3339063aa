import { Navigate, useLocation, useParams } from "react-router";

/** Legacy profile addresses open the matching tab of the user's profile. */
export function ProfileTabRedirect({ tab }: { tab: "affiliates" | "security" | "language" }) {
  const { enterprise_id: enterpriseId } = useParams();
  if (!enterpriseId) return <Navigate to="/" replace />;
  return <Navigate to={`/c/${encodeURIComponent(enterpriseId)}/profile/profile-user?tab=${tab}`} replace />;
}

/** The shell opens the bundle at "index.html"; the application itself starts at "/". */
export function EntryFileRedirect() {
  const { search, hash } = useLocation();
  return <Navigate to={{ pathname: "/", search, hash }} replace />;
}
