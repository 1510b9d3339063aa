import { useInfiniteQuery } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { filesService } from "./filesService";

const SEARCH_DELAY_MS = 300;

/** The search as typed, once it has rested for 300 ms. */
export function useSettledSearch(search: string): string {
  const [settled, setSettled] = useState(search);
  useEffect(() => {
    const timer = setTimeout(() => setSettled(search), SEARCH_DELAY_MS);
    return () => clearTimeout(timer);
  }, [search]);
  return settled;
}

/** A chat's files in pages of 24, the next page while the last one is not reached. */
export function useChatFiles(chatId: string, search: string) {
  const query = useInfiniteQuery({
    queryKey: ["chat-files", chatId, search.trim()],
    initialPageParam: 1,
    queryFn: ({ pageParam }) => filesService.listChatFiles(chatId, search, pageParam),
    getNextPageParam: (last) => (last.currentPage < last.lastPage ? last.currentPage + 1 : undefined),
  });
  const files = query.data?.pages.flatMap((page) => page.files) ?? [];
  return { files, isLoading: query.isPending, error: query.error, hasMore: query.hasNextPage, isLoadingMore: query.isFetchingNextPage, loadMore: () => void query.fetchNextPage() };
}
