import { useCallback, useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";
import type { FolderRecord } from "../records";
import { readJson, writeJson } from "../storage";

interface FolderHolder {
  folder: FolderRecord | null;
  handleFolderChange: (folder: FolderRecord) => void;
  updateFolderData: (fields: { name?: string; emoji?: string | null }) => void;
}

const [FolderContext, useFolder] = createHolder<FolderHolder>("useFolder must be used within a FolderProvider");
export { useFolder };

const STORAGE_KEY = "selectedFolder";

function storedFolder(): FolderRecord | null {
  const folder = readJson<FolderRecord>("local", STORAGE_KEY);
  return typeof folder === "object" && folder !== null ? folder : null;
}

/** The folder last chosen, remembered across restarts. */
export function FolderProvider({ children }: { children: ReactNode }) {
  const [folder, setFolder] = useState<FolderRecord | null>(storedFolder);

  const handleFolderChange = useCallback((next: FolderRecord) => {
    setFolder(next);
    writeJson("local", STORAGE_KEY, next);
  }, []);

  const updateFolderData = useCallback((fields: { name?: string; emoji?: string | null }) => {
    setFolder((current) => {
      if (!current) return current;
      const next = { ...current };
      if (fields.name !== undefined) next.name = fields.name;
      if (fields.emoji !== undefined) next.emoji = fields.emoji;
      writeJson("local", STORAGE_KEY, next);
      return next;
    });
  }, []);

  const value = useMemo(() => ({ folder, handleFolderChange, updateFolderData }), [folder, handleFolderChange, updateFolderData]);
  return <FolderContext.Provider value={value}>{children}</FolderContext.Provider>;
}
