import { Outlet, useParams } from "react-router";
import { useEnvironment } from "../../../core/holders/EnvironmentProvider";
import { EnvironmentHeader } from "../header/EnvironmentHeader";

/** The frame of an environment's views: its header over the view, once the route's environment is held. */
export default function EnvironmentLayout() {
  const { environment_id: uuid } = useParams();
  const { environment } = useEnvironment();
  if (!environment || environment.uuid !== uuid) {
    return (
      <div className="flex min-h-[40vh] items-center justify-center" role="status" aria-label="Carregando ambiente" data-testid="environment-loading">
        <span className="size-8 animate-spin rounded-full border-4 border-violet-200 border-t-brand" />
      </div>
    );
  }
  return (
    <div className="flex h-full min-h-0 flex-col" data-testid="environment-layout">
      <EnvironmentHeader environment={environment} />
      <div className="min-h-0 flex-1">
        <Outlet />
      </div>
    </div>
  );
}
