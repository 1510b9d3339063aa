/**
 * The error reporter. No endpoint is configured, so reports are built with their tags and then
 * dropped by the SDK; the shape of a report is what matters to whoever later adds a destination.
 *
 * The SDK is a large chunk that no page needs to show itself, so it loads after the first paint
 * (`startErrorReporter`). Reports made before it is there wait for it, up to a bound.
 */
export interface ErrorReport {
  tags: Record<string, string>;
  contexts?: Record<string, Record<string, unknown>>;
  fingerprint?: string[];
}

export type ReportError = (error: unknown, report: ErrorReport) => void;

type Sdk = typeof import("./errorReporterSdk");

const MAX_WAITING_REPORTS = 50;
let sdk: Sdk | null = null;
let loading: Promise<void> | null = null;
const waiting: Array<[unknown, ErrorReport]> = [];

function send(loaded: Sdk, error: unknown, report: ErrorReport): void {
  loaded.withScope((scope) => {
    for (const [name, value] of Object.entries(report.tags)) scope.setTag(name, value);
    for (const [name, context] of Object.entries(report.contexts ?? {})) scope.setContext(name, context);
    if (report.fingerprint) scope.setFingerprint(report.fingerprint);
    loaded.captureException(error);
  });
}

/** Loads and starts the SDK once, then hands it the reports that waited. */
export function startErrorReporter(load: () => Promise<Sdk> = () => import("./errorReporterSdk")): Promise<void> {
  loading ??= load().then(
    (loaded) => {
      loaded.init({ dsn: undefined });
      sdk = loaded;
      for (const [error, report] of waiting.splice(0)) send(loaded, error, report);
    },
    () => {
      // Reporting is best effort: without the SDK the waiting reports are dropped.
      waiting.length = 0;
    },
  );
  return loading;
}

export const reportError: ReportError = (error, report) => {
  if (sdk) return send(sdk, error, report);
  if (waiting.length < MAX_WAITING_REPORTS) waiting.push([error, report]);
};

// Failures already reported by the service API client carry this mark so nobody reports them twice.
const reported = new WeakSet<object>();

export function markReported(error: unknown): void {
  if (typeof error === "object" && error !== null) reported.add(error);
}

export function wasReported(error: unknown): boolean {
  return typeof error === "object" && error !== null && reported.has(error);
}
