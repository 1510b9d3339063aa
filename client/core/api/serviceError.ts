import axios from "axios";

/** The one value every failed work-service call reaches the pages as. */
export interface ServiceError {
  status: number;
  message: string;
  errors?: unknown;
  error?: unknown;
  /** A refusal's machine-readable reason, where the service gives one (e.g. "last_environment"). */
  reason?: string;
}

export const UNKNOWN_ERROR_MESSAGE = "Erro desconhecido";

export interface ServiceErrorOptions {
  /** Message when neither the service nor the transport gave one. */
  fallbackMessage?: string;
  /** Sign-in and sign-up read `error` from the body; every other service reads `errors`. */
  detail?: "errors" | "error";
}

function nonEmptyText(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

export function toServiceError(failure: unknown, options: ServiceErrorOptions = {}): ServiceError {
  const response = axios.isAxiosError(failure) ? failure.response : undefined;
  const body: Record<string, unknown> =
    typeof response?.data === "object" && response.data !== null ? (response.data as Record<string, unknown>) : {};
  const ownMessage = failure instanceof Error ? nonEmptyText(failure.message) : null;
  const value: ServiceError = {
    status: response?.status ?? 500,
    message: nonEmptyText(body.message) ?? ownMessage ?? options.fallbackMessage ?? UNKNOWN_ERROR_MESSAGE,
  };
  const detail = options.detail ?? "errors";
  if (body[detail] !== undefined) value[detail] = body[detail];
  if (typeof body.reason === "string") value.reason = body.reason;
  return value;
}

/** Runs a request and hands back its body, or throws the error value. */
export async function serviceCall<T>(request: Promise<{ data: T }>, options?: ServiceErrorOptions): Promise<T> {
  try {
    return (await request).data;
  } catch (failure) {
    throw toServiceError(failure, options);
  }
}

/** A plain error value (not an Error instance), as thrown by the feature services. */
export function isServiceError(value: unknown): value is ServiceError {
  return (
    typeof value === "object" &&
    value !== null &&
    !(value instanceof Error) &&
    ("status" in value || "message" in value || "error" in value)
  );
}
