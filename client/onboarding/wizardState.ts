import { readJson, removeKey, writeJson } from "../core/storage";

/**
 * What the wizard remembers in this window (session storage `onboarding_state`). Images are
 * never kept here: only an address the service handed back.
 */
export type UsageType = "individual" | "business";
export type InviteRole = "member" | "manager" | "owner";

export interface WizardInvite {
  email: string;
  role: InviteRole;
}

export interface WizardStage {
  name: string;
  color: string;
  emoji: string;
}

export interface WizardState {
  usageType: UsageType | null;
  phone: string;
  phoneVerified: boolean;
  enterprise: { name: string; avatarPreview: string; uuid: string };
  invites: WizardInvite[];
  firstEnvironment: { name: string; emoji: string; color: string; pipelines: WizardStage[] };
  completedAt: string | null;
}

export const WIZARD_STATE_KEY = "onboarding_state";

export function defaultWizardState(): WizardState {
  return {
    usageType: null,
    phone: "",
    phoneVerified: false,
    enterprise: { name: "", avatarPreview: "", uuid: "" },
    invites: [],
    firstEnvironment: { name: "", emoji: "", color: "azul", pipelines: [] },
    completedAt: null,
  };
}

const text = (value: unknown, fallback = "") => (typeof value === "string" ? value : fallback);
const record = (value: unknown): Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
const ROLES: readonly InviteRole[] = ["member", "manager", "owner"];

/** Only web addresses survive: a preview must never carry the image itself. */
function imageAddress(value: unknown): string {
  const address = text(value);
  return /^https?:\/\//i.test(address) ? address : "";
}

/** The stored state merged over the defaults; anything malformed falls back to its default. */
export function parseWizardState(stored: unknown): WizardState {
  const base = defaultWizardState();
  const raw = record(stored);
  const enterprise = record(raw.enterprise);
  const environment = record(raw.firstEnvironment);
  return {
    usageType: raw.usageType === "individual" || raw.usageType === "business" ? raw.usageType : null,
    phone: text(raw.phone),
    phoneVerified: raw.phoneVerified === true,
    enterprise: { name: text(enterprise.name), avatarPreview: imageAddress(enterprise.avatarPreview), uuid: text(enterprise.uuid) },
    invites: (Array.isArray(raw.invites) ? raw.invites : [])
      .map(record)
      .filter((invite) => typeof invite.email === "string" && invite.email !== "")
      .map((invite) => ({ email: invite.email as string, role: ROLES.includes(invite.role as InviteRole) ? (invite.role as InviteRole) : "member" })),
    firstEnvironment: {
      name: text(environment.name),
      emoji: text(environment.emoji),
      color: text(environment.color, base.firstEnvironment.color) || base.firstEnvironment.color,
      pipelines: (Array.isArray(environment.pipelines) ? environment.pipelines : [])
        .map(record)
        .map((stage) => ({ name: text(stage.name), color: text(stage.color, "azul"), emoji: text(stage.emoji) })),
    },
    completedAt: typeof raw.completedAt === "string" ? raw.completedAt : null,
  };
}

export function readWizardState(): WizardState {
  return parseWizardState(readJson<unknown>("session", WIZARD_STATE_KEY));
}

export function writeWizardState(state: WizardState): void {
  writeJson("session", WIZARD_STATE_KEY, { ...state, enterprise: { ...state.enterprise, avatarPreview: imageAddress(state.enterprise.avatarPreview) } });
}

export function clearWizardState(): void {
  removeKey("session", WIZARD_STATE_KEY);
}

/** Adds an invitation unless the address is already listed (any case). */
export function withInvite(invites: readonly WizardInvite[], invite: WizardInvite): WizardInvite[] {
  const email = invite.email.trim();
  if (invites.some((entry) => entry.email.toLowerCase() === email.toLowerCase())) return [...invites];
  return [...invites, { email, role: invite.role }];
}

/** The three stages offered when the wizard has none yet. */
export const DEFAULT_STAGES: readonly WizardStage[] = [
  { name: "Pendente", color: "azul", emoji: "" },
  { name: "Em progresso", color: "lima", emoji: "" },
  { name: "Concluído", color: "coral", emoji: "" },
];
