import { useEffect } from "react";

export function pageTitle(page: string): string {
  return `${page} | Zibo`;
}

/** Shows "<page> | Zibo" while the page is shown and restores the previous title afterwards. */
export function usePageTitle(page: string | null | undefined): void {
  useEffect(() => {
    if (!page) return;
    const previous = document.title;
    document.title = pageTitle(page);
    return () => {
      document.title = previous;
    };
  }, [page]);
}
