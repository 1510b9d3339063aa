import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import type { EnterpriseRecord, EnterpriseRole } from "../records";
import { useEnterpriseEvents, useEnterpriseUserEvents, usePresence, useUserEvents } from "../realtime/hooks";
import type { PresenceMember } from "../realtime/subscriptions";
import {
  ENVIRONMENT_MODEL_APPLIED_EVENT,
  ENVIRONMENT_MODEL_CREATED_EVENT,
  ENVIRONMENT_UPDATED_EVENT,
  isRemoval,
  raiseWindowEvent,
} from "./tenantEvents";

type Payload = Record<string, unknown>;
const asPayload = (value: unknown): Payload => (typeof value === "object" && value !== null ? (value as Payload) : {});

interface TenantRealtimeOptions {
  enterprise: EnterpriseRecord | null;
  userId: number | null;
  /** The service removed the user from the enterprise; the payload may suggest another. */
  onRemoved: (suggested: unknown) => void;
}

/** The active enterprise's realtime handlers; returns the members present on its presence channel. */
export function useTenantRealtime({ enterprise, userId, onRemoved }: TenantRealtimeOptions): PresenceMember[] {
  const queryClient = useQueryClient();
  const enterpriseId = enterprise?.id ?? null;
  const invalidate = (queryKey: readonly unknown[]) => void queryClient.invalidateQueries({ queryKey });

  const modelCreated = (payload: unknown) => raiseWindowEvent(ENVIRONMENT_MODEL_CREATED_EVENT, payload);
  useEnterpriseEvents(enterpriseId, {
    // Only the bare name: the dotted spelling of this one is not the service's.
    "environment.updated": (payload) => {
      const environment = asPayload(payload).environment as { id?: unknown } | undefined;
      if (!environment) return;
      invalidate(["folders", enterpriseId]);
      invalidate(["environments", enterpriseId]);
      invalidate(["environment-members", environment.id]);
      raiseWindowEvent(ENVIRONMENT_UPDATED_EVENT, environment);
    },
    "environment.model.created": modelCreated,
    ".environment.model.created": modelCreated,
  });

  useEnterpriseUserEvents(enterpriseId, userId, {
    "enterprise.role.updated": (raw) => {
      const payload = asPayload(raw);
      if (isRemoval(payload)) return onRemoved(payload.suggested_enterprise);
      if (payload.role === undefined || payload.role === null) return;
      queryClient.setQueryData(["role", enterpriseId], { role: payload.role as EnterpriseRole });
      void queryClient.invalidateQueries({ queryKey: ["role", enterpriseId], exact: true });
    },
    "environment.model.applied": (raw) => {
      const data = asPayload(raw).data as { environment_id?: unknown } | undefined;
      if (!data) return;
      invalidate(["folders", enterpriseId]);
      invalidate(["environments", enterpriseId]);
      invalidate(["environment-members", data.environment_id]);
      raiseWindowEvent(ENVIRONMENT_MODEL_APPLIED_EVENT, data);
    },
  });

  useUserEvents(userId, {
    "environment.permission.updated": (raw) => {
      const environmentId = asPayload(raw).environment_id;
      if (environmentId === undefined || environmentId === null) return;
      void queryClient.refetchQueries({ queryKey: ["folders"] });
      void queryClient.refetchQueries({ queryKey: ["environments"] });
      raiseWindowEvent(ENVIRONMENT_UPDATED_EVENT, { id: environmentId });
    },
  });

  const [onlineUsers, setOnlineUsers] = useState<PresenceMember[]>([]);
  // Leaving an enterprise empties the list; the presence subscription moves with the id.
  useEffect(() => setOnlineUsers([]), [enterpriseId]);
  usePresence(enterpriseId, {
    onMembers: setOnlineUsers,
    onMemberAdded: (member) => setOnlineUsers((list) => (list.some((m) => m.id === member.id) ? list : [...list, member])),
    onMemberRemoved: (member) => setOnlineUsers((list) => list.filter((m) => m.id !== member.id)),
  });
  return onlineUsers;
}
