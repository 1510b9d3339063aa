import { isUuidShape } from "../api/uuid";
import type { EnterpriseRecord } from "../records";

/** What the service says about the user's current enterprise (GET /users/last-enterprise and its fallback). */
export interface CurrentEnterpriseAnswer {
  last_enterprise_uuid?: unknown;
  current_enterprise_uuid?: unknown;
  current_enterprise?: unknown;
  enterprise?: { uuid?: unknown } | null;
  user?: { last_enterprise_uuid?: unknown; current_enterprise_uuid?: unknown; current_enterprise?: unknown } | null;
  invite_accepted?: unknown;
  invited_enterprise?: { uuid?: unknown; name?: unknown } | null;
}

export interface CurrentEnterpriseChoice {
  uuid: string | null;
  id: number | null;
  invitedEnterpriseUuid: string | null;
}

function asUuid(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const trimmed = value.trim();
  return isUuidShape(trimmed) ? trimmed : null;
}

function asPositiveId(value: unknown): number | null {
  const number = typeof value === "number" ? value : typeof value === "string" && /^\s*\d+\s*$/.test(value) ? Number(value) : NaN;
  return Number.isSafeInteger(number) && number > 0 ? number : null;
}

/**
 * The enterprise to open: the first uuid-shaped text among the answer's candidates, in their
 * order of precedence; failing that, the first positive enterprise id.
 */
export function currentEnterpriseChoice(answer: CurrentEnterpriseAnswer | null | undefined): CurrentEnterpriseChoice {
  const user = answer?.user ?? null;
  const uuidCandidates = [
    answer?.last_enterprise_uuid,
    answer?.current_enterprise_uuid,
    answer?.enterprise?.uuid,
    user?.last_enterprise_uuid,
    user?.current_enterprise_uuid,
    user?.current_enterprise,
    answer?.current_enterprise,
  ];
  const uuid = uuidCandidates.map(asUuid).find((value) => value !== null) ?? null;
  const id = uuid === null ? ([user?.current_enterprise, answer?.current_enterprise].map(asPositiveId).find((v) => v !== null) ?? null) : null;
  const invited = answer?.invite_accepted === true && typeof answer.invited_enterprise?.uuid === "string" && answer.invited_enterprise.uuid !== "";
  return { uuid, id, invitedEnterpriseUuid: invited ? (answer!.invited_enterprise!.uuid as string) : null };
}

/** From the user's enterprises: the one with the id, else the one flagged `default`, else the first. */
export function enterpriseFromList(list: readonly EnterpriseRecord[], id: number | null): EnterpriseRecord | null {
  if (id !== null) {
    const byId = list.find((entry) => entry.id === id);
    if (byId) return byId;
  }
  return list.find((entry) => entry.default === true) ?? list[0] ?? null;
}

/** `debugLoadingMs`: a positive number keeps the splash at least that long. */
export function debugLoadingMs(search: string): number {
  const value = Number(new URLSearchParams(search).get("debugLoadingMs"));
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** What the entry redirect asks and changes; the page wires it to the service and storage. */
export interface EntryPorts {
  /** The window's stored enterprise selection, when it has a uuid-shaped `uuid`. */
  storedSelectionUuid: string | null;
  /** The service's onboarding status for the user: undefined when it could not be read. */
  onboardingCompleted: boolean | undefined;
  /** One enterprise the user may open; throws when the service refuses or fails. */
  enterprise(uuid: string): Promise<EnterpriseRecord | null>;
  currentEnterprise(): Promise<CurrentEnterpriseAnswer | null>;
  enterprisesOfUser(): Promise<EnterpriseRecord[]>;
  /** How many deleted enterprises the user may still restore. */
  restorableCount(): Promise<number>;
  forgetSelection(): void;
  rememberSelection(enterprise: EnterpriseRecord): void;
  announceAcceptedInvitation(): void;
  /** Throws when the page was left, so no later step runs. */
  checkpoint(): void;
}

const enterpriseHome = (uuid: string) => `/c/${encodeURIComponent(uuid)}`;

/**
 * Where "/" sends a signed-in user. With no enterprise to open: the wizard while onboarding is
 * not done, the list of enterprises otherwise (on its restore tab when one can be restored), so
 * a user who has been through the wizard is never sent back into it, which would send them here.
 */
export async function findEntryDestination(ports: EntryPorts): Promise<string> {
  if (ports.storedSelectionUuid) {
    try {
      const stored = await ports.enterprise(ports.storedSelectionUuid);
      ports.checkpoint();
      if (stored?.uuid) return enterpriseHome(stored.uuid);
    } catch (failure) {
      ports.checkpoint();
      if (failure instanceof LeftPage) throw failure;
    }
    ports.forgetSelection();
  }

  const choice = currentEnterpriseChoice(await ports.currentEnterprise());
  ports.checkpoint();
  if (choice.invitedEnterpriseUuid) {
    ports.announceAcceptedInvitation();
    return `${enterpriseHome(choice.invitedEnterpriseUuid)}/`;
  }

  let found: EnterpriseRecord | null = null;
  if (choice.uuid) {
    found = await ports.enterprise(choice.uuid).catch(() => null);
    ports.checkpoint();
  }
  if (!found?.uuid) {
    found = enterpriseFromList(await ports.enterprisesOfUser(), choice.id);
    ports.checkpoint();
  }
  if (found?.uuid) {
    ports.rememberSelection(found);
    return enterpriseHome(found.uuid);
  }

  const restorable = await ports.restorableCount().catch(() => 0);
  ports.checkpoint();
  if (restorable > 0) return "/manage-enterprises?tab=excluidos";
  return ports.onboardingCompleted === false ? "/onboarding" : "/manage-enterprises";
}

/** Thrown by a checkpoint once the page that started the run is gone. */
export class LeftPage extends Error {}
