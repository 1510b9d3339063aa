import { serviceCall } from "../core/api/serviceError";
import { workService } from "../core/api/workService";
import type { EnterpriseRecord } from "../core/records";
import type { OnboardingStatus } from "./wizardSteps";
import type { InviteRole } from "./wizardState";

export interface AutoAcceptedConnection {
  partner_enterprise?: { name?: string } | null;
  chat_uuid?: string | null;
  connection_uuid?: string | null;
}

/** The wizard's endpoints: the status, each step and completion. */
export const onboardingService = {
  status: () => serviceCall(workService.get<OnboardingStatus>("onboarding/status")),
  saveEnterprise: (fields: { name?: string; photo?: File | null }) => {
    const form = new FormData();
    if (fields.name !== undefined) form.append("name", fields.name);
    if (fields.photo) form.append("photo", fields.photo);
    return serviceCall(
      workService.putMultipart<{ enterprise?: EnterpriseRecord; auto_accepted_connection?: AutoAcceptedConnection | null }>("onboarding/enterprise", form),
    );
  },
  inviteMembers: (invites: Array<{ email: string; role: InviteRole }>) => serviceCall(workService.post<unknown>("onboarding/members/invite", { invites })),
  skipInvite: () => serviceCall(workService.post<unknown>("onboarding/skip-invite")),
  createEnvironment: (body: { name: string; color: string; photo?: string; pipelines: Array<{ name: string; sort: number; photo: string }> }) =>
    serviceCall(workService.put<unknown>("onboarding/environment", body)),
  complete: () => serviceCall(workService.post<OnboardingStatus>("onboarding/complete")),
};
