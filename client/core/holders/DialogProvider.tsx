import { useCallback, useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";

interface Dialogs {
  activeDialog: string | null;
  openDialog: (id: string) => void;
  /** Runs the callback first, then closes whatever dialog is open. */
  closeDialog: (callback?: () => void) => void;
}

const [DialogContext, useDialog] = createHolder<Dialogs>("useDialog must be used within a DialogProvider");
export { useDialog };

/** At most one application dialog is open at a time. */
export function DialogProvider({ children }: { children: ReactNode }) {
  const [activeDialog, setActiveDialog] = useState<string | null>(null);
  const openDialog = useCallback((id: string) => setActiveDialog(id), []);
  const closeDialog = useCallback((callback?: () => void) => {
    callback?.();
    setActiveDialog(null);
  }, []);
  const value = useMemo(() => ({ activeDialog, openDialog, closeDialog }), [activeDialog, openDialog, closeDialog]);
  return <DialogContext.Provider value={value}>{children}</DialogContext.Provider>;
}
