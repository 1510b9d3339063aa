import { toast } from "sonner";

export const NOT_LOADED_MESSAGE = "Role as mensagens para cima para carregar o histórico e clique na pesquisa novamente.";
const HIGHLIGHT_MS = 2_000;

/** Scrolls the open conversation to a message and highlights it for two seconds; says so when it is not loaded. */
export function scrollToMessage(messageId: number | string, root: ParentNode = document): boolean {
  const element = root.querySelector<HTMLElement>(`[data-message-id="${CSS.escape(String(messageId))}"]`);
  if (!element) {
    toast.error(NOT_LOADED_MESSAGE);
    return false;
  }
  element.scrollIntoView({ block: "center", behavior: "smooth" });
  element.dataset.highlighted = "true";
  setTimeout(() => delete element.dataset.highlighted, HIGHLIGHT_MS);
  return true;
}
