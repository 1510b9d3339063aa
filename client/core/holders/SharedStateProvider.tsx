import { useMemo, useReducer, type Dispatch, type ReactNode } from "react";
import { createHolder } from "../holder";
import { initialSharedState, sharedStateReducer, type SharedState, type SharedStateAction } from "./sharedState";

interface SharedStateStore {
  state: SharedState;
  dispatch: Dispatch<SharedStateAction>;
}

const [SharedStateContext, useEnterprise] = createHolder<SharedStateStore>(
  "useEnterprise must be used within a SharedStateProvider",
);
/** The shared state store is read through `useEnterprise`, the name its pages know it by. */
export { useEnterprise };

export function SharedStateProvider({ children }: { children: ReactNode }) {
  const [state, dispatch] = useReducer(sharedStateReducer, initialSharedState);
  const value = useMemo(() => ({ state, dispatch }), [state]);
  return <SharedStateContext.Provider value={value}>{children}</SharedStateContext.Provider>;
}
