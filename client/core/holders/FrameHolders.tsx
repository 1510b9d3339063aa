import { useMemo, useState, type ReactNode } from "react";
import { createHolder } from "../holder";

/** The three holders of the frame around the routes; the card work fills them in. */

interface SelectedCard {
  selectedCard: unknown;
  setSelectedCard: (card: unknown) => void;
}
const [SelectedCardContext, useSelectedCard] = createHolder<SelectedCard>(
  "useSelectedCard must be used within a SelectedCardProvider",
);
export { useSelectedCard };

export function SelectedCardProvider({ children }: { children: ReactNode }) {
  const [selectedCard, setSelectedCard] = useState<unknown>(null);
  const value = useMemo(() => ({ selectedCard, setSelectedCard }), [selectedCard]);
  return <SelectedCardContext.Provider value={value}>{children}</SelectedCardContext.Provider>;
}

export type CardPanelSize = "sidebar" | "modal" | "full";
export type CardPanelPageKind = "my-tasks-calendar" | "my-tasks" | "notes" | "chat";

interface EnterprisePreferences {
  cardPanelSizeFor: (kind: CardPanelPageKind) => CardPanelSize;
}
const [EnterprisePreferencesContext, useEnterprisePreferences] = createHolder<EnterprisePreferences>(
  "useEnterprisePreferences must be used within an EnterprisePreferencesProvider",
);
export { useEnterprisePreferences };

export function EnterprisePreferencesProvider({ children }: { children: ReactNode }) {
  const value = useMemo<EnterprisePreferences>(() => ({ cardPanelSizeFor: () => "sidebar" }), []);
  return <EnterprisePreferencesContext.Provider value={value}>{children}</EnterprisePreferencesContext.Provider>;
}

interface TaskDetails {
  /** The stack of open cards, newest last. */
  openCards: Array<{ taskId: string }>;
}
const [TaskDetailsContext, useTaskDetails] = createHolder<TaskDetails>("useTaskDetails must be used within a TaskDetailsProvider");
export { useTaskDetails };

export function TaskDetailsProvider({ children }: { children: ReactNode }) {
  const value = useMemo<TaskDetails>(() => ({ openCards: [] }), []);
  return <TaskDetailsContext.Provider value={value}>{children}</TaskDetailsContext.Provider>;
}
