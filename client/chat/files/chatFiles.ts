import { formatDate } from "../../shared/dateLabels";
import { parseMessageTime } from "../conversation/messageTime";

/** Files of a chat as the files tab lists them (every field may be missing). */
export interface ChatFile {
  id?: number | string;
  url?: string | null;
  path?: string | null;
  name?: string | null;
  size?: number | null;
  kind?: string | null;
  type?: string | null;
  message?: { id?: number | string; sender?: { name?: string | null } | null; created_at?: string | null } | null;
}

export interface ChatFilesPage {
  files: ChatFile[];
  currentPage: number;
  lastPage: number;
}

const isRecord = (value: unknown): value is Record<string, unknown> => typeof value === "object" && value !== null && !Array.isArray(value);

/** A page from the service: the list `data` inside `data`. */
export function filesPageOf(body: unknown): ChatFilesPage {
  const data = isRecord(body) && isRecord(body.data) ? body.data : {};
  const files = Array.isArray(data.data) ? (data.data.filter(isRecord) as ChatFile[]) : [];
  const currentPage = typeof data.current_page === "number" ? data.current_page : 1;
  const lastPage = typeof data.last_page === "number" ? data.last_page : currentPage;
  return { files, currentPage, lastPage };
}

export type FileKind = "image" | "video" | "audio" | "file";

const KINDS: readonly FileKind[] = ["image", "video", "audio"];

/** Its `kind` when image, video or audio; else the major part of its type; else a file. */
export function fileKind(file: ChatFile): FileKind {
  if (KINDS.includes(file.kind as FileKind)) return file.kind as FileKind;
  const major = typeof file.type === "string" ? file.type.split("/")[0] : "";
  return KINDS.includes(major as FileKind) ? (major as FileKind) : "file";
}

export const fileAddress = (file: ChatFile): string | null =>
  typeof file.url === "string" && file.url !== "" ? file.url : typeof file.path === "string" && file.path !== "" ? file.path : null;

/** Its name, else the last segment of its address, else "Arquivo". */
export function fileName(file: ChatFile): string {
  if (typeof file.name === "string" && file.name.trim() !== "") return file.name;
  const address = fileAddress(file);
  const last = address?.split("?")[0]?.split("/").filter(Boolean).at(-1);
  if (last) {
    try {
      return decodeURIComponent(last);
    } catch {
      return last;
    }
  }
  return "Arquivo";
}

/** The day of the message that brought the file, in the language's numeric form ("dd/MM/yyyy"), or "". */
export function sentDay(file: ChatFile, language: string | undefined): string {
  const date = parseMessageTime(file.message?.created_at);
  return date ? formatDate(date, "numeric", language) : "";
}
