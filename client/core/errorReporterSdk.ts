// The parts of the error-reporting SDK the reporter uses, as one module to load on demand: a
// dynamic import of the SDK itself would keep every export it has.
export { captureException, init, withScope } from "@sentry/react";
