import { serviceCall } from "../../core/api/serviceError";
import { workService } from "../../core/api/workService";
import { filesPageOf, type ChatFilesPage } from "./chatFiles";

export const FILES_PER_PAGE = 24;

const id = (value: number | string) => encodeURIComponent(String(value));

export const filesService = {
  /** One page of a chat's files; the search goes along only when there is one. */
  listChatFiles: (chatId: number | string, search: string, page: number): Promise<ChatFilesPage> =>
    serviceCall(
      workService.get<unknown>(`/chats/${id(chatId)}/files`, {
        params: { per_page: FILES_PER_PAGE, page, ...(search.trim() !== "" ? { search: search.trim() } : {}) },
      }),
    ).then(filesPageOf),
};
