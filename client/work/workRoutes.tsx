import { lazy } from "react";

/**
 * The pages of work management, loaded on first use; `core/routes/AppRoutes.tsx` mounts them in
 * place of their placeholders.
 */
export const EnvironmentLayout = lazy(() => import("./environments/layout/EnvironmentLayout"));
