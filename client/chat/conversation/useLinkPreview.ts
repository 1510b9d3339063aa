import { useQuery } from "@tanstack/react-query";
import { isServiceError, serviceCall } from "../../core/api/serviceError";
import { workService } from "../../core/api/workService";

export interface LinkPreview {
  title?: string;
  description?: string;
  image?: string | null;
  siteName?: string;
  favicon?: string | null;
}

/** The preview, or null when the service has none for the address (or refused it). */
export async function fetchLinkPreview(url: string): Promise<LinkPreview | null> {
  try {
    return await serviceCall(workService.get<LinkPreview>("/link-preview", { params: { url } }));
  } catch (failure) {
    // A busy service (429) is asked again when the preview is next shown; anything else is kept
    // as "no preview", so the address is not asked for again in this run.
    if (isServiceError(failure) && failure.status === 429) throw failure;
    return null;
  }
}

/**
 * The preview of one web address, fetched once per run and shared by every message and the
 * composer (a request already on its way is shared too).
 */
export function useLinkPreview(url: string) {
  return useQuery({
    queryKey: ["link-preview", url],
    queryFn: () => fetchLinkPreview(url),
    staleTime: Infinity,
    gcTime: Infinity,
    retry: false,
  });
}

/** A preview worth showing has a title, a description or an image. */
export const hasPreview = (data: LinkPreview | null | undefined): data is LinkPreview => !!data && !!(data.title || data.description || data.image);

/** The host name without a leading "www.", for a preview without a site name. */
export function hostOf(url: string): string {
  try {
    return new URL(url).hostname.replace(/^www\./, "");
  } catch {
    return url;
  }
}

/** Preview images come from web addresses only. */
export const httpOnly = (value: unknown) => (typeof value === "string" && /^https?:\/\//i.test(value) ? value : null);
