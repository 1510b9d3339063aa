import type { AnnexGridSize, CardPanelSize, Environment, RoleEnvironment, ViewOption } from "./environmentRecords";

/** The role model of an environment and what its record means, as pure rules. */

export const ROLE_RANKS: Readonly<Record<RoleEnvironment, number>> = { owner: 4, complete_access: 3, edit: 2, comment: 1, view: 0 };
export const ROLES_BY_RANK: readonly RoleEnvironment[] = ["owner", "complete_access", "edit", "comment", "view"];

const warned = new Set<string>();

/** The canonical role of a stored value: trimmed, lower-cased; anything else is "view" (warned once). */
export function canonicalRole(value: unknown): RoleEnvironment {
  const text = typeof value === "string" ? value.trim().toLowerCase() : "";
  if (text in ROLE_RANKS) return text as RoleEnvironment;
  const shown = String(value);
  if (!warned.has(shown)) {
    warned.add(shown);
    console.warn(
      `[useEnvironmentPermission] non-canonical role_environment "${shown}" — treating as VIEW. Expected one of: owner, complete_access, edit, comment, view.`,
    );
  }
  return "view";
}

export function roleRank(value: unknown): number {
  return ROLE_RANKS[canonicalRole(value)];
}

/** Enterprise roles that pass every minimum check in every environment. */
const FULL_RIGHTS_ROLE_NAMES = new Set(["proprietário", "gerente"]);

export function hasEnterpriseFullRights(sessionRole: unknown): boolean {
  const name = typeof sessionRole === "object" && sessionRole !== null ? (sessionRole as { role_name?: unknown }).role_name : undefined;
  return typeof name === "string" && FULL_RIGHTS_ROLE_NAMES.has(name.trim().toLowerCase());
}

export interface PermissionContext {
  environment: Pick<Environment, "user_permission"> | null;
  /** The session's enterprise role record (its `role_name`). */
  sessionRole: unknown;
}

/** Rank at least that of `role`: the environment role, or full enterprise rights. */
export function hasMinPermission(context: PermissionContext, role: RoleEnvironment): boolean {
  const held = context.environment?.user_permission?.role_environment;
  if (!context.environment || !context.environment.user_permission) return false;
  if (hasEnterpriseFullRights(context.sessionRole)) return true;
  return roleRank(held) >= ROLE_RANKS[role];
}

export const canManageEnvironment = (context: PermissionContext) => hasMinPermission(context, "complete_access");

/** Exactly this role; never bypassed. */
export function hasPermission(context: PermissionContext, role: RoleEnvironment): boolean {
  const held = context.environment?.user_permission?.role_environment;
  return !!context.environment?.user_permission && canonicalRole(held) === role;
}

/** The gate: any of the exact roles, else the minimum, else "complete_access". */
export function passesGate(context: PermissionContext, gate: { roles?: readonly RoleEnvironment[]; min?: RoleEnvironment }): boolean {
  if (gate.roles?.some((role) => hasPermission(context, role))) return true;
  return hasMinPermission(context, gate.min ?? "complete_access");
}

function firstOf<T>(values: unknown[], accept: (value: unknown) => value is T): T | undefined {
  return values.find(accept) as T | undefined;
}

const isPanelSize = (value: unknown): value is CardPanelSize => value === "sidebar" || value === "modal" || value === "full";
const isGridSize = (value: unknown): value is AnnexGridSize => value === "P" || value === "M" || value === "G";

/** The record's own value, else the user's preferences, else the membership's. */
export function cardPanelSize(record: Environment): CardPanelSize {
  const candidates = [record.card_painel_size, record.user_preferences?.card_painel_size, record.user_permission?.card_painel_size];
  const first = candidates.find((value) => value !== undefined && value !== null && value !== "");
  return isPanelSize(first) ? first : "sidebar";
}

export function annexGridSize(record: Environment): AnnexGridSize | null {
  return firstOf([record.annex_grid_size, record.user_preferences?.annex_grid_size, record.user_permission?.annex_grid_size], isGridSize) ?? null;
}

function asObject(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

/** A record the client can hold: a finite numeric `id`, a non-empty `uuid` and a `name`. */
export function isEnvironment(value: unknown): value is Environment {
  const record = asObject(value);
  return (
    !!record &&
    typeof record.id === "number" &&
    Number.isFinite(record.id) &&
    typeof record.uuid === "string" &&
    record.uuid.trim() !== "" &&
    typeof record.name === "string"
  );
}

/**
 * The environment in a resolution answer: an array's first element; else the first element of
 * the `environment` member, that member's own `environment`, the member itself when it has an
 * `id`, or the answer's element 0. The breadcrumb comes from the top, the member or the record.
 */
export function environmentFromAnswer(answer: unknown): Environment | null {
  let record: unknown;
  let breadcrumb: unknown;
  if (Array.isArray(answer)) {
    record = answer[0];
  } else {
    const top = asObject(answer);
    const member = top?.environment;
    const memberObject = asObject(member);
    if (Array.isArray(member)) record = member[0];
    else if (memberObject && asObject(memberObject.environment)) record = memberObject.environment;
    else if (memberObject && "id" in memberObject) record = memberObject;
    else record = top?.[0];
    breadcrumb = top?.breadcrumb ?? memberObject?.breadcrumb;
  }
  if (!isEnvironment(record)) return null;
  const resolved: Environment = { ...record, breadcrumb: Array.isArray(breadcrumb) ? breadcrumb : Array.isArray(record.breadcrumb) ? record.breadcrumb : [] };
  resolved.card_painel_size = cardPanelSize(resolved);
  resolved.annex_grid_size = annexGridSize(resolved);
  return resolved;
}

export type ResolutionFailure = "forbidden" | "invalid" | "unknown";

export function resolutionFailureOf(status: number | undefined): ResolutionFailure {
  if (status === 403) return "forbidden";
  if (status === 400 || status === 404 || status === 422) return "invalid";
  return "unknown";
}

const VIEW_OPTIONS = new Set(["BOTH", "CARD", "DETAIL", "NONE"]);

export function viewOptionOf(value: unknown): ViewOption {
  return typeof value === "string" && VIEW_OPTIONS.has(value) ? (value as ViewOption) : "BOTH";
}

/** A field's view option: `fields` wins over the older `fields_visibility`; absent is "BOTH". */
export function fieldViewOption(record: Pick<Environment, "fields" | "fields_visibility">, key: string): ViewOption {
  const inFields = [...(record.fields?.native_fields ?? []), ...(record.fields?.custom_fields ?? [])].find((entry) => entry.key === key);
  if (inFields) return viewOptionOf(inFields.view_option);
  return viewOptionOf(record.fields_visibility?.find((entry) => entry.field === key)?.view_option);
}

/** The record with one field's view option changed (appended to the native fields when new). */
export function withFieldViewOption<T extends Pick<Environment, "fields">>(record: T, key: string, option: ViewOption): T {
  const native = record.fields?.native_fields ?? [];
  const custom = record.fields?.custom_fields ?? [];
  const change = (list: typeof native) => list.map((entry) => (entry.key === key ? { ...entry, view_option: option } : entry));
  const known = native.some((entry) => entry.key === key) || custom.some((entry) => entry.key === key);
  return {
    ...record,
    fields: {
      ...record.fields,
      native_fields: known ? change(native) : [...native, { key, label: key, view_option: option }],
      custom_fields: change(custom),
    },
  };
}
