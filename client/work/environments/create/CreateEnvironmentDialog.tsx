import { FormDialog } from "../../../enterprise/components/Dialogs";

export interface CreateEnvironmentDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** The folder the new environment (or folder) goes into; null for the root. */
  initialFolderId?: number | null;
  initialMode?: "environment" | "folder";
  /** Creating the replacement of the enterprise's last environment, which is deleted with it. */
  replacing?: { environmentId: number } | null;
}

/** "Register environments or folders": a new environment with its columns, or an empty folder. */
export function CreateEnvironmentDialog({ open, onOpenChange }: CreateEnvironmentDialogProps) {
  return (
    <FormDialog open={open} onOpenChange={onOpenChange} title="Register environments or folders">
      <p className="text-sm text-zinc-500">…</p>
    </FormDialog>
  );
}
