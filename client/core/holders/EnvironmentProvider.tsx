import { useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import type { EnvironmentRecord } from "../records";

interface EnvironmentHolder {
  environment: EnvironmentRecord | null;
  setEnvironment: (environment: EnvironmentRecord | null) => void;
  isRouteEnvironmentResolving: boolean;
}

const [EnvironmentContext, useEnvironment] = createHolder<EnvironmentHolder>(
  "useEnvironment must be used within an EnvironmentProvider",
);
export { useEnvironment };

/** The current environment; the environments work resolves it from the route. */
export function EnvironmentProvider({ children }: { children: ReactNode }) {
  const [environment, setEnvironment] = useState<EnvironmentRecord | null>(null);
  const value = useMemo(() => ({ environment, setEnvironment, isRouteEnvironmentResolving: false }), [environment]);
  return <EnvironmentContext.Provider value={value}>{children}</EnvironmentContext.Provider>;
}
