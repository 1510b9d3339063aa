/**
 * Whether the newest release must be installed without asking: GET "/releases/latest" on the
 * work service, without the session's authorisation or tenant headers. Any failure counts as
 * not critical.
 */

export async function fetchIsCritical(apiBaseUrl: string, fetchImpl: typeof fetch = fetch): Promise<boolean> {
  try {
    const response = await fetchImpl(`${apiBaseUrl}/releases/latest`, {
      method: "GET",
      headers: { Accept: "application/json" },
      credentials: "omit",
    });
    if (!response.ok) return false;
    const body: unknown = await response.json();
    return typeof body === "object" && body !== null && Boolean((body as { is_critical?: unknown }).is_critical);
  } catch {
    return false;
  }
}
