import type { EnterpriseRecord } from "../records";

/** Window events that tie pages to tenant-wide changes. */
export const CLEAR_ENVIRONMENT_EVENT = "zibo:clear-environment";
export const ENVIRONMENT_UPDATED_EVENT = "zibo:environment-updated";
export const ENVIRONMENT_MODEL_CREATED_EVENT = "zibo:environment-model-created";
export const ENVIRONMENT_MODEL_APPLIED_EVENT = "zibo:environment-model-applied";

export function raiseWindowEvent(name: string, detail?: unknown): void {
  window.dispatchEvent(new CustomEvent(name, { detail }));
}

/** Moving to another enterprise forgets this window's environment. */
export function clearEnvironment(): void {
  try {
    window.sessionStorage.removeItem("selectedEnvironment");
  } catch {
    // Storage unavailable: nothing was remembered.
  }
  raiseWindowEvent(CLEAR_ENVIRONMENT_EVENT);
}

/** A `suggested_enterprise` worth moving to: a record with a uuid. */
export function suggestedEnterprise(value: unknown): EnterpriseRecord | null {
  const record = value as Partial<EnterpriseRecord> | null;
  return typeof record === "object" && record !== null && typeof record.uuid === "string" && record.uuid !== "" ? (record as EnterpriseRecord) : null;
}

/** The `enterprise.role.updated` payload says the user no longer belongs to the enterprise. */
export function isRemoval(payload: { is_deleted?: unknown; removed?: unknown }): boolean {
  return payload.is_deleted === true || payload.removed === true;
}
