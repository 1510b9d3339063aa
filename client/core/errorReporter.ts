import * as Sentry from "@sentry/react";

/**
 * The error reporter. No endpoint is configured, so reports are built with their tags and then
 * dropped by the SDK; the shape of a report is what matters to whoever later adds a destination.
 */
export interface ErrorReport {
  tags: Record<string, string>;
  contexts?: Record<string, Record<string, unknown>>;
  fingerprint?: string[];
}

export type ReportError = (error: unknown, report: ErrorReport) => void;

export function initErrorReporter(): void {
  Sentry.init({ dsn: undefined });
}

export const reportError: ReportError = (error, report) => {
  Sentry.withScope((scope) => {
    for (const [name, value] of Object.entries(report.tags)) scope.setTag(name, value);
    for (const [name, context] of Object.entries(report.contexts ?? {})) scope.setContext(name, context);
    if (report.fingerprint) scope.setFingerprint(report.fingerprint);
    Sentry.captureException(error);
  });
};

// Failures already reported by the service API client carry this mark so nobody reports them twice.
const reported = new WeakSet<object>();

export function markReported(error: unknown): void {
  if (typeof error === "object" && error !== null) reported.add(error);
}

export function wasReported(error: unknown): boolean {
  return typeof error === "object" && error !== null && reported.has(error);
}
