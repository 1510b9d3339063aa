import { isServiceError } from "../core/api/serviceError";

/** The service's own message for a failure, else the page's text for it. */
export function failureMessage(failure: unknown, fallback: string): string {
  return isServiceError(failure) && failure.message ? failure.message : fallback;
}
